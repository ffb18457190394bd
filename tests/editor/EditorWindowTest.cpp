// The editor window in-process: the scale transform, the size limits and the settings file.

#include "EditorFixture.h"
#include "SettingsFiles.h"
#include "editor/EditorSettings.h"

namespace
{
// The file an editor of this process uses: the all-users one inside the sandbox, else the per-user
// fallback (the real all-users folder is then not writable, so the framework's probe fails).
juce::File fileInUse()
{
    return sandbox::allUsersIsolated() ? settingsfiles::allUsersFile() : settingsfiles::perUserFile();
}

// Gives -1.0 when the file holds no scale, a value that none of the expected window scales can
// equal.
double storedNumber(const juce::File& file)
{
    const auto text = settingsfiles::storedScale(file);
    return text ? text->getDoubleValue() : -1.0;
}

// GTEST_SKIP returns from the function it stands in, so this is a macro to be used directly in a
// test body; in a helper function it would leave only the helper.
#define REQUIRE_ISOLATED_ALL_USERS()                                                                                   \
    if (!sandbox::allUsersIsolated())                                                                                  \
    GTEST_SKIP() << "the all-users folder cannot be isolated: " << sandbox::whyNotIsolated()
} // namespace

class EditorWindow : public EditorTest
{
};

TEST_F(EditorWindow, SettingsFilesLieWhereTheFrameworkPutsThemOnLinux)
{
    // The options only describe a path here; no settings file is opened, so the real /var is not
    // touched and the test runs without isolation.
    auto options = EditorSettings::options();
    EXPECT_EQ(options.getDefaultFile().getFullPathName(), "/var/.Brevanto/Brevanto.quilvasettings");
    options.commonToAllUsers = false;
    EXPECT_EQ(options.getDefaultFile(), settingsfiles::perUserFile());
    EXPECT_EQ(options.getDefaultFile().getFullPathName(), juce::File::getSpecialLocation(juce::File::userHomeDirectory)
                                                              .getChildFile(".Brevanto/Brevanto.quilvasettings")
                                                              .getFullPathName());
}

TEST_F(EditorWindow, FirstOpeningCreatesTheAllUsersFileAndStoresTheScaleThreeSecondsLater)
{
    REQUIRE_ISOLATED_ALL_USERS();
    const auto file = settingsfiles::allUsersFile();
    // SetUp has cleared the sandbox, so a file found later must come from the editor opened below.
    ASSERT_FALSE(file.exists());

    auto& e = openEditor();
    EXPECT_EQ(e.getWidth(), 1024);
    EXPECT_EQ(e.getHeight(), 432);
    // The writability probe has written the file already, without the entry.
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_FALSE(settingsfiles::storedScale(file).has_value());
    EXPECT_FALSE(settingsfiles::perUserFile().exists());

    // Pumping runs the message loop, without which the delayed save could not fire. 2500 ms stays
    // half a second short of the delay; the wait after it allows up to 4000 ms in total.
    testing_pump::pump(2500);
    EXPECT_FALSE(settingsfiles::storedScale(file).has_value()) << "saved before the 3000 ms delay";
    EXPECT_TRUE(testing_pump::pumpUntil([&] { return settingsfiles::storedScale(file).has_value(); }, 1500));
    EXPECT_EQ(settingsfiles::storedScale(file).value_or("none"), "1.0");

    // A change is saved when the editor closes, also before the delay has passed.
    e.setSize(768, 324);
    // The editor is deleted here, so the reference e must not be used afterwards. 768 / 1024 gives
    // the 0.75 expected in the file.
    closeEditor();
    EXPECT_EQ(settingsfiles::storedScale(file).value_or("none"), "0.75");

    // A new editor has only the file to learn the size from, which closes the loop from saving to
    // loading.
    auto& next = openEditor();
    EXPECT_EQ(next.getWidth(), 768);
    EXPECT_EQ(next.getHeight(), 324);
}

TEST_F(EditorWindow, ContentIsScaledByTheWidthAlone)
{
    // Plain setSize does not go through the constrainer, so sizes off the ratio can be tried. 800
    // x 600 gives 800 / 1024 = 0.78125 although the height alone would ask for more, and 1024 x
    // 100 stays at 1.0.
    auto& e = openEditor();
    struct Case
    {
        int width, height;
        float scale;
    };
    const Case cases[] = {
        {768, 324, 0.75f}, {1023, 432, 0.9990234375f}, {800, 600, 0.78125f}, {1024, 100, 1.0f}, {512, 216, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        e.setSize(c.width, c.height);
        // The content keeps its full-size bounds at every window size; the scaling lies in the
        // transform alone.
        EXPECT_EQ(e.content.getBounds(), juce::Rectangle<int>(0, 0, 1024, 432));
        EXPECT_TRUE(e.content.getTransform() == juce::AffineTransform::scale(c.scale));
        // Exact comparison works because a width divided by 1024, a power of two, has no rounding
        // error in a float, and widening it to double changes nothing.
        EXPECT_EQ(e.settings.getCommonSettings(true)->getDoubleValue("scaleFactor"), static_cast<double>(c.scale));
    }
}

TEST_F(EditorWindow, OpensAtTheStoredScale)
{
    struct Case
    {
        const char* stored;
        int width, height;
        const char* storedAfterwards;
    };
    // Worked example for 0.6: 1024 * 0.6 = 614.4 and 432 * 0.6 = 259.2 are cut to 614 x 259, and
    // 614 / 1024 = 0.599609375 is stored. For 0.3 the height 129.6 becomes 129, not 130.
    const Case cases[] = {
        {"0.75", 768, 324, "0.75"},
        // The window is the truncated product; the scale stored back is the width actually set.
        {"0.6", 614, 259, "0.599609375"},
        // The limits bind only later resizing.
        {"2.0", 2048, 864, "2.0"},
        {"0.3", 307, 129, "0.2998046875"},
        // Hand-edited values that are no usable scale open at 1.0.
        {"0", 1024, 432, "1.0"},
        {"-0.5", 1024, 432, "1.0"},
        {"banana", 1024, 432, "1.0"},
        {"nan", 1024, 432, "1.0"},
        {"inf", 1024, 432, "1.0"},
        {"1e300", 1024, 432, "1.0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // SetUp runs once for the whole test, so each row has to remove the files of the row
        // before.
        sandbox::clear();
        // The entry must be in the file before the editor opens, since the opening size is taken
        // from it.
        ASSERT_TRUE(settingsfiles::writeScale(fileInUse(), c.stored));
        auto& e = openEditor();
        EXPECT_EQ(e.getWidth(), c.width);
        EXPECT_EQ(e.getHeight(), c.height);
        // Closing saves at once, so the stored text can be read without waiting for the delay.
        closeEditor();
        EXPECT_EQ(settingsfiles::storedScale(fileInUse()).value_or("none"), c.storedAfterwards);
    }
}

TEST_F(EditorWindow, LimitsAndRatioBindResizingByTheHostAndTheCornerGrip)
{
    auto& e = openEditor();
    EXPECT_TRUE(e.isResizable());
    auto* constrainer = e.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getFixedAspectRatio(), 1024.0 / 432.0);

    // Too large in both directions, so the result is the upper limit; the 300 x 100 request below
    // ends at the lower limit of 512 x 216.
    e.setBoundsConstrained({0, 0, 2000, 900});
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 1024, 432));
    e.setBoundsConstrained({0, 0, 300, 100});
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 512, 216));

    // The framework's corner grip, 18 x 18 in the bottom right corner, above the content.
    juce::ResizableCornerComponent* grip = nullptr;
    // The framework creates the grip and has no accessor for it, so it is looked up by type among
    // the children.
    for (auto* child : e.getChildren())
        if (auto* g = dynamic_cast<juce::ResizableCornerComponent*>(child))
            grip = g;
    ASSERT_NE(grip, nullptr);
    // The window is still 512 x 216 from the last request, which puts the grip at (494, 198).
    EXPECT_EQ(grip->getBounds(), juce::Rectangle<int>(512 - 18, 216 - 18, 18, 18));
    EXPECT_TRUE(grip->isVisible());
    // Index 0 is the back of the child order. If the content lay in front, it would take the mouse
    // events meant for the grip.
    EXPECT_EQ(e.getIndexOfChildComponent(&e.content), 0);
}

TEST_F(EditorWindow, DraggingTheCornerGripKeepsRatioAndLimits)
{
    openEditor();
    if (!putOnDesktop())
        GTEST_SKIP() << "no display";

    // Drag the grip from its middle far up and left, then far down and right.
    const juce::Point<float> grip{1024.0f - 9.0f, 432.0f - 9.0f};
    // The pointer first moves onto the grip with the button up, then presses, drags and releases,
    // as a user would.
    mouseAt(grip, false);
    mouseAt(grip, true);
    // Unlimited, this drag would ask for 324 x 132, which is below the minimum.
    mouseAt(grip - juce::Point<float>(700.0f, 300.0f), true);
    mouseAt(grip - juce::Point<float>(700.0f, 300.0f), false);
    EXPECT_EQ(editor->getWidth(), 512);
    EXPECT_EQ(editor->getHeight(), 216);

    // The grip has moved with the corner of the shrunken window, so the next drag starts from its
    // new middle.
    const juce::Point<float> smallGrip{512.0f - 9.0f, 216.0f - 9.0f};
    mouseAt(smallGrip, false);
    mouseAt(smallGrip, true);
    // Asks for 712 x 256, which is off the ratio. The test does not fix which side gives way, only
    // that the window grew, stayed within the limit and kept the ratio up to whole-pixel rounding.
    mouseAt(smallGrip + juce::Point<float>(200.0f, 40.0f), true);
    mouseAt(smallGrip + juce::Point<float>(200.0f, 40.0f), false);
    EXPECT_GT(editor->getWidth(), 512);
    EXPECT_LE(editor->getWidth(), 1024);
    EXPECT_NEAR(editor->getWidth() / static_cast<double>(editor->getHeight()), 1024.0 / 432.0, 0.01);
    EXPECT_EQ(editor->settings.getCommonSettings(true)->getDoubleValue("scaleFactor"), editor->getWidth() / 1024.0);
}

TEST_F(EditorWindow, ReadOnlyAllUsersFolderFallsBackToThePerUserFile)
{
    REQUIRE_ISOLATED_ALL_USERS();
    // The two files would give different sizes: 0.5 opens at 512 wide, while a fresh start would
    // open at 1024.
    ASSERT_TRUE(settingsfiles::writeScale(settingsfiles::perUserFile(), "0.5"));
    // This must come before the editor opens, because opening is when the all-users folder is
    // probed.
    ASSERT_TRUE(sandbox::makeAllUsersFolderReadOnly());

    auto& e = openEditor();
    EXPECT_EQ(e.getWidth(), 512);
    EXPECT_EQ(e.getHeight(), 216);
    e.setSize(640, 270);
    closeEditor();
    // 640 / 1024 = 0.625, so saving went to the same file that loading used.
    EXPECT_EQ(settingsfiles::storedScale(settingsfiles::perUserFile()).value_or("none"), "0.625");
    EXPECT_FALSE(settingsfiles::allUsersFile().exists());
}

TEST_F(EditorWindow, PerUserFileWithoutTheEntryReadsTheAllUsersOne)
{
    REQUIRE_ISOLATED_ALL_USERS();
    // Written while the folder still accepts files; after the next line it could only be read.
    ASSERT_TRUE(settingsfiles::writeScale(settingsfiles::allUsersFile(), "0.75"));
    ASSERT_TRUE(sandbox::makeAllUsersFolderReadOnly());

    auto& e = openEditor();
    EXPECT_EQ(e.getWidth(), 768);
    closeEditor();
    // The inherited scale is now stored in the per-user file itself, so a later opening finds it
    // there.
    EXPECT_EQ(settingsfiles::storedScale(settingsfiles::perUserFile()).value_or("none"), "0.75");
}

TEST_F(EditorWindow, FileThatIsNoPropertiesFileIsReplaced)
{
    REQUIRE_ISOLATED_ALL_USERS();
    const auto file = settingsfiles::allUsersFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    // The text mentions 0.5 on purpose: an editor that picked it up would open 512 wide instead of
    // 1024.
    ASSERT_TRUE(file.replaceWithText("scaleFactor=0.5\nthis is no settings file\n"));

    auto& e = openEditor();
    EXPECT_EQ(e.getWidth(), 1024);
    EXPECT_EQ(e.getHeight(), 432);
    // PROPERTIES is the root tag the framework gives its XML settings files. The check runs with
    // the editor still open, so the replacement happened on opening and not on the closing save.
    EXPECT_NE(juce::parseXMLIfTagMatches(file, "PROPERTIES"), nullptr) << "the probe did not replace the file";
    closeEditor();
    EXPECT_EQ(settingsfiles::storedScale(file).value_or("none"), "1.0");
}

TEST_F(EditorWindow, TwoEditorsAtOnceLastSaveWins)
{
    // A processor hands out its one active editor again while that is open, so a second editor
    // needs a second processor.
    auto second = std::make_unique<BrevantoAudioProcessor>();
    for (const bool firstClosesFirst : {true, false})
    {
        SCOPED_TRACE(firstClosesFirst ? "first closes first" : "second closes first");
        sandbox::clear();
        auto& a = openEditor();
        std::unique_ptr<juce::AudioProcessorEditor> b(second->createEditorIfNeeded());
        a.setSize(768, 324);
        b->setSize(640, 270);
        if (firstClosesFirst)
        {
            closeEditor();
            // The processor has to be told before its editor is deleted, or it would keep a
            // dangling pointer; closeEditor keeps the same order for the first editor.
            second->editorBeingDeleted(b.get());
            b.reset();
            // The second editor closed last with a width of 640, and 640 / 1024 = 0.625. In the
            // other branch the first one closes last with 768, giving 0.75.
            EXPECT_EQ(storedNumber(fileInUse()), 0.625);
        }
        else
        {
            second->editorBeingDeleted(b.get());
            b.reset();
            closeEditor();
            EXPECT_EQ(storedNumber(fileInUse()), 0.75);
        }
    }
}
