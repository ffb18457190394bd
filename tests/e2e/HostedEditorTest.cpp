// The plug-in's editor as a VST3 host opens it: sizes and the settings file, two editors at once,
// opening and closing while audio runs, and the speed knobs following host automation. Needs an X
// display (the test command runs under xvfb-run).

#include "../editor/MessagePump.h"
#include "../editor/SettingsFiles.h"
#include "PluginHost.h"
#include "ScreenGrab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace
{
// A host window holding the plug-in's view: it follows the view's size, as a host's window does.
class HostWindow : public juce::Component
{
public:
    // createEditorIfNeeded hands back the editor the processor already has, if there is one, so an
    // earlier window on the same instance must be closed before a new one is built. The window
    // owns the result, which is null when the plug-in gives no view; isOpen() tells the two apart.
    explicit HostWindow(juce::AudioPluginInstance& p) : editor(p.createEditorIfNeeded()) {}

    // Closing twice is harmless: after an explicit close() the pointer is null and this second
    // call returns at once.
    ~HostWindow() override { close(); }

    bool isOpen() const { return editor != nullptr; }
    // Must not be called after close() or when isOpen() is false, since it dereferences the
    // pointer unchecked.
    juce::AudioProcessorEditor& view() { return *editor; }

    // Tests that look only at the opening size leave this out, so the editor then keeps the size
    // it was built with and no host resizing takes place.
    void show()
    {
        addAndMakeVisible(*editor);
        // The editor got its size before it became a child, so childBoundsChanged has not reported
        // it; the window has to copy that first size itself.
        setSize(editor->getWidth(), editor->getHeight());
        setTopLeftPosition(40, 40);
        addToDesktop(0);
        setVisible(true);
        testing_pump::pump(50);
    }

    void close()
    {
        if (editor == nullptr)
            return;
        // The framework's X embedding answers a resize of the plug-in's window with an
        // asynchronous call on itself that does not survive its deletion: let the X events of
        // the last resizes arrive and those calls run first.
        testing_pump::pump(100);
        // The editor leaves the window while it is still owned, and the pump and runPosted that
        // follow run what the removal itself has queued before the object is deleted.
        removeChildComponent(editor.get());
        testing_pump::pump(50);
        testing_pump::runPosted();
        // Removing the view destroys the plug-in's editor, which saves its settings.
        editor.reset();
        // A window that was not shown has no desktop peer to remove.
        if (isOnDesktop())
            removeFromDesktop();
    }

    // Moves an area given in editor coordinates to screen coordinates. With the editor at (40, 40)
    // on the screen, the area {35, 53, 90, 90} becomes {75, 93, 90, 90}. The editor must be open,
    // and the answer goes stale if the window moves.
    juce::Rectangle<int> screenAreaOf(juce::Rectangle<int> editorArea)
    {
        return editorArea + editor->getScreenPosition();
    }

    void childBoundsChanged(juce::Component* child) override
    {
        if (child == editor.get())
            setSize(child->getWidth(), child->getHeight());
    }

private:
    // The editor must be gone before its processor is destroyed. The tests get this order by
    // declaring the plug-in before the window, as locals are destroyed in reverse.
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Picks the file a test should write and read back, so that tests which do not depend on the
// all-users folder also run where it cannot be isolated.
juce::File fileInUse()
{
    return sandbox::allUsersIsolated() ? settingsfiles::allUsersFile() : settingsfiles::perUserFile();
}

// A missing value becomes the text "none", so a failed comparison prints something readable.
juce::String stored(const juce::File& file)
{
    return settingsfiles::storedScale(file).value_or("none");
}

// The folder must exist, as directory_iterator throws when it cannot open it. The "." and ".."
// entries are not counted.
int countEntries(const char* folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// This has to be a macro: GTEST_SKIP returns from the function it is expanded in, and a helper
// function would return only from itself. The caller adds the closing semicolon.
#define REQUIRE_ISOLATED_ALL_USERS()                                                                                   \
    if (!sandbox::allUsersIsolated())                                                                                  \
    GTEST_SKIP() << "the all-users folder cannot be isolated: " << sandbox::whyNotIsolated()
} // namespace

// Clears the sandbox before and after each test, so that a scale saved by one test cannot decide
// the opening size in the next.
class HostedEditor : public testing::Test
{
protected:
    // The order matters: the check on the settings file comes before anything else, and a skip
    // here keeps the test body from running, so no editor is opened.
    void SetUp() override
    {
        if (!sandbox::editorsMayOpen())
            GTEST_SKIP() << "an editor would write the machine's real all-users settings file: "
                         << sandbox::whyNotIsolated();
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "no display: run under xvfb-run";
        sandbox::clear();
    }

    void TearDown() override { sandbox::clear(); }

    // The check is an EXPECT because an ASSERT returns without a value and cannot stand in a
    // function that returns a pointer. Callers therefore repeat the null check with ASSERT_NE
    // before they use the plug-in.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = testhost::load(testhost::builtBundle(), 48000.0, 512, error);
        EXPECT_NE(plugin, nullptr) << error;
        return plugin;
    }
};

// The file has to appear as soon as the editor is constructed, before the window is shown. Its
// value is read after close(), because closing is what saves the scale.
TEST_F(HostedEditor, OpensAtFullSizeWithoutASettingsFileAndCreatesIt)
{
    REQUIRE_ISOLATED_ALL_USERS();
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    ASSERT_FALSE(settingsfiles::allUsersFile().exists());

    HostWindow window(*plugin);
    ASSERT_TRUE(window.isOpen());
    EXPECT_EQ(window.view().getWidth(), 1024);
    EXPECT_EQ(window.view().getHeight(), 432);
    EXPECT_TRUE(settingsfiles::allUsersFile().existsAsFile());
    window.show();
    EXPECT_EQ(window.view().getWidth(), 1024);
    EXPECT_EQ(window.view().getHeight(), 432);
    window.close();
    EXPECT_EQ(stored(settingsfiles::allUsersFile()), "1.0");
    EXPECT_FALSE(settingsfiles::perUserFile().exists());
    // The framework's host answers this by opening and closing a view of its own.
    EXPECT_TRUE(plugin->hasEditor());
}

// Both sides shrink by the same factor, 768 / 1024 = 324 / 432 = 0.75, and that factor is what the
// file must hold. The inner scope ends the first window, and so saves, before the file is read and
// the next editor is created.
TEST_F(HostedEditor, ResizedWindowIsRememberedByTheNextEditor)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    {
        HostWindow window(*plugin);
        window.show();
        window.view().setSize(768, 324);
        testing_pump::pump(50);
        EXPECT_EQ(window.view().getWidth(), 768);
        EXPECT_EQ(window.view().getHeight(), 324);
    }
    EXPECT_EQ(stored(fileInUse()), "0.75");

    HostWindow next(*plugin);
    EXPECT_EQ(next.view().getWidth(), 768);
    EXPECT_EQ(next.view().getHeight(), 324);
    next.show();
    EXPECT_EQ(next.view().getWidth(), 768);
    EXPECT_EQ(next.view().getHeight(), 324);
}

TEST_F(HostedEditor, OpensAtTheStoredScale)
{
    struct Case
    {
        const char* stored;
        int width, height;
        const char* storedAfterwards;
    };
    const Case cases[] = {
        {"0.6", 614, 259, "0.599609375"},
        {"0.5", 512, 216, "0.5"},
        // Beyond the limits, which bind only later resizing.
        {"2.0", 2048, 864, "2.0"},
        {"banana", 1024, 432, "1.0"},
    };
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        sandbox::clear();
        // The scale has to be in the file before the window is built, since the editor takes its
        // size from it on creation.
        ASSERT_TRUE(settingsfiles::writeScale(fileInUse(), c.stored));
        {
            // Left unshown on purpose: showing it would bring in the size check that cuts 2.0
            // down, as the last part of this test demonstrates.
            HostWindow window(*plugin);
            EXPECT_EQ(window.view().getWidth(), c.width);
            EXPECT_EQ(window.view().getHeight(), c.height);
        }
        EXPECT_EQ(stored(fileInUse()), c.storedAfterwards);
    }

    // Shown in a window, the host's size check brings the stored 2.0 into the limits.
    sandbox::clear();
    ASSERT_TRUE(settingsfiles::writeScale(fileInUse(), "2.0"));
    HostWindow window(*plugin);
    window.show();
    EXPECT_EQ(window.view().getWidth(), 1024);
    EXPECT_EQ(window.view().getHeight(), 432);
}

// The scale 0.5 can come only from the per-user file, so opening at 512 x 216 proves the reading
// half of the fallback. The resize to 640 x 270 proves the writing half, with 640 / 1024 = 0.625.
TEST_F(HostedEditor, ReadOnlyAllUsersFolderFallsBackToThePerUserFile)
{
    REQUIRE_ISOLATED_ALL_USERS();
    ASSERT_TRUE(settingsfiles::writeScale(settingsfiles::perUserFile(), "0.5"));
    ASSERT_TRUE(sandbox::makeAllUsersFolderReadOnly());
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    {
        HostWindow window(*plugin);
        EXPECT_EQ(window.view().getWidth(), 512);
        EXPECT_EQ(window.view().getHeight(), 216);
        window.show();
        window.view().setSize(640, 270);
        testing_pump::pump(50);
        EXPECT_EQ(window.view().getWidth(), 640);
    }
    EXPECT_EQ(stored(settingsfiles::perUserFile()), "0.625");
    // An empty folder also rules out a temporary file left behind by a failed attempt to save.
    EXPECT_EQ(countEntries(sandbox::allUsersFolder().c_str()), 0);
}

TEST_F(HostedEditor, FileThatIsNoPropertiesFileOpensAtFullSizeAndIsReplaced)
{
    REQUIRE_ISOLATED_ALL_USERS();
    const auto file = settingsfiles::allUsersFile();
    // Writing the text needs an existing folder, and nothing has opened an editor yet that could
    // have created it.
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("\x01\x02 not a settings file <PROPERTIES"));
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    {
        HostWindow window(*plugin);
        EXPECT_EQ(window.view().getWidth(), 1024);
        EXPECT_EQ(window.view().getHeight(), 432);
        // Checked while the window is still open: the replacement has to happen when the editor
        // opens, not just when it saves on closing.
        EXPECT_NE(juce::parseXMLIfTagMatches(file, "PROPERTIES"), nullptr);
    }
    EXPECT_EQ(stored(file), "1.0");
}

// Two instances are needed, as one processor has a single active editor. Both editors save to the
// same file when they close, so the later one decides: the second window's 640 / 1024 = 0.625 when
// the first closes first, otherwise the first window's 768 / 1024 = 0.75.
TEST_F(HostedEditor, TwoEditorsAtOnceLastSaveWins)
{
    auto a = load();
    auto b = load();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (const bool aClosesFirst : {true, false})
    {
        SCOPED_TRACE(aClosesFirst ? "first closes first" : "second closes first");
        sandbox::clear();
        HostWindow wa(*a), wb(*b);
        wa.show();
        wb.show();
        wa.view().setSize(768, 324);
        wb.view().setSize(640, 270);
        testing_pump::pump(50);
        auto& first = aClosesFirst ? wa : wb;
        auto& last = aClosesFirst ? wb : wa;
        first.close();
        last.close();
        EXPECT_EQ(stored(fileInUse()), aClosesFirst ? "0.625" : "0.75");
    }
}

TEST_F(HostedEditor, OpeningAndClosingFiftyTimesWhileAudioRuns)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    // Has to come before the thread starts, because processBlock needs a prepared plug-in.
    testhost::activate(*plugin, 48000.0, 512);

    // Shared between the audio thread and the test's own thread, hence atomic.
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 512);
            juce::MidiBuffer midi;
            double phase = 0.0;
            while (running)
            {
                // The buffer is refilled for each block because processBlock overwrites it in
                // place. The phase carries on from block to block, and 0.0288 radians per sample
                // at 48000 Hz is a sine of about 220 Hz.
                for (int i = 0; i < 512; ++i, phase += 0.0288)
                    for (int ch = 0; ch < 2; ++ch)
                        buffer.setSample(ch, i, static_cast<float>(0.3 * std::sin(phase)));
                plugin->processBlock(buffer, midi);
                ++blocks;
                // A block of 512 samples lasts about 10.7 ms at 48000 Hz, so this short pause
                // packs more process calls into each opening and closing than real time would.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });

    // On Linux these folders have one entry per open file descriptor and one per thread of this
    // process. The descriptor used for the listing itself appears in each reading alike, so it
    // does not disturb the comparison.
    const auto resources = []
    { return std::make_pair(countEntries("/proc/self/fd"), countEntries("/proc/self/task")); };
    std::pair<int, int> afterFive;
    for (int cycle = 1; cycle <= 50; ++cycle)
    {
        HostWindow window(*plugin);
        ASSERT_TRUE(window.isOpen());
        window.show();
        testing_pump::pump(40);
        window.close();
        // Shows that the plug-in has let go of the closed editor, so the next cycle builds a new
        // one instead of getting the old one back.
        EXPECT_EQ(plugin->getActiveEditor(), nullptr);
        testing_pump::pump(10);
        // The baseline waits for the fifth cycle, so that whatever the first openings set up once
        // and keep is already counted.
        if (cycle == 5)
            afterFive = resources();
    }
    // The flag must be cleared before the join, or the loop would not end and the join would wait
    // forever.
    running = false;
    audio.join();
    // Guards against a run in which the audio thread hardly got to work and the cycles proved
    // nothing.
    EXPECT_GT(blocks.load(), 50);
    // No file descriptors or threads pile up from one editor to the next.
    const auto atEnd = resources();
    EXPECT_LE(atEnd.first, afterFive.first);
    EXPECT_LE(atEnd.second, afterFive.second);
}

TEST_F(HostedEditor, SpeedKnobsFollowHostAutomationOfTheSyncSwitchesWithThePanelClosed)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    HostWindow window(*plugin);
    window.show();
    // Taken after show(), because the screen position is settled once the window is on the
    // desktop.
    const auto area = window.screenAreaOf(window.view().getLocalBounds());
    if (const auto why = screengrab::whyUnusable(area); why.isNotEmpty())
        GTEST_SKIP() << why;

    // Sets a normalised value from 0 to 1 as host automation does, then pumps so that the change
    // can reach the editor before a picture is taken.
    const auto set = [&](const char* id, float value)
    {
        testhost::findParameter(*plugin, id)->setValueNotifyingHost(value);
        testing_pump::pump(100);
    };
    // The free and the synced knob of a pair share one place, so a single rectangle serves both.
    // It is in editor coordinates at full size, 1024 x 432.
    struct Pair
    {
        const char *sync, *free, *synced;
        juce::Rectangle<int> knob;
    };
    const Pair pairs[] = {{"LFOSync", "LFOSpeed", "LFOSyncSpeed", {35, 53, 90, 90}},
                          {"RNDSync", "RNDSpeed", "RNDSyncSpeed", {192, 53, 90, 90}}};
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair.sync);
        // Pixels that differ clearly: a repaint of part of the window may shift edge pixels by
        // one or two steps, a turned pointer changes about a thousand by far more.
        const auto differs = [](const juce::Image& a, const juce::Image& b)
        {
            int n = 0;
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                {
                    const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
                    const int d = std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                            std::abs(p.getBlue() - q.getBlue())});
                    // The largest of the three channel differences decides: 100 against 118 in
                    // green alone is 18 and counts, 100 against 110 is 10 and does not. Both
                    // images must have the same size, which holds as they are grabbed from the
                    // same area.
                    n += d > 16 ? 1 : 0;
                }
            return n;
        };
        // The plug-in repaints on its own message loop: wait until two grabs agree.
        const auto knob = [&]
        {
            // Gives up after 30 rounds and returns the latest picture, so a knob that keeps
            // changing fails the comparison instead of hanging the test. An invalid grab is
            // returned at once for the caller to detect.
            auto last = screengrab::grab(window.screenAreaOf(pair.knob));
            for (int i = 0; i < 30; ++i)
            {
                testing_pump::pump(100);
                auto next = screengrab::grab(window.screenAreaOf(pair.knob));
                if (!next.isValid() || differs(next, last) == 0)
                    return next;
                last = next;
            }
            return last;
        };
        const auto isUniform = [](const juce::Image& a)
        {
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelAt(x, y) != a.getPixelAt(0, 0))
                        return false;
            return true;
        };

        // The two knobs of a pair look alike: only the angle of the visible one tells them apart.
        set(pair.sync, 0.0f);
        set(pair.free, 0.5f);
        set(pair.synced, 0.25f);
        // The reference picture for the later steps. The hidden knob stands at 0.25 and not 0.5,
        // so showing the wrong one of the two would look different.
        const auto freeAtHalf = knob();
        ASSERT_TRUE(freeAtHalf.isValid());
        if (isUniform(freeAtHalf))
            GTEST_SKIP() << "the knob artwork shows nothing to tell the angles apart";
        // The hidden synced knob does not show its changes.
        set(pair.synced, 0.75f);
        EXPECT_EQ(differs(knob(), freeAtHalf), 0);

        // Automation of the sync switch swaps the knobs, the panel closed.
        set(pair.sync, 1.0f);
        const auto syncedAtThreeQuarters = knob();
        // The limit of 200 pixels lies well above the zero expected of an unchanged knob and well
        // below the thousand or so of a turned pointer.
        EXPECT_GT(differs(syncedAtThreeQuarters, freeAtHalf), 200);
        set(pair.free, 0.25f);
        EXPECT_EQ(differs(knob(), syncedAtThreeQuarters), 0);
        set(pair.synced, 0.5f);
        EXPECT_EQ(differs(knob(), freeAtHalf), 0);

        set(pair.sync, 0.0f);
        // The free knob was moved to 0.25 while hidden, so this picture shows that it followed the
        // automation even then.
        const auto freeAtQuarter = knob();
        EXPECT_GT(differs(freeAtQuarter, freeAtHalf), 200);
        set(pair.synced, 0.25f);
        EXPECT_EQ(differs(knob(), freeAtQuarter), 0);
    }

    // A picture of the hosted editor as the host's screen shows it.
    const auto whole = screengrab::grab(area);
    juce::File pictures(BREVANTO_PICTURES_DIR);
    pictures.createDirectory();
    auto file = pictures.getChildFile("hosted-editor-1.0.png");
    // A FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    juce::PNGImageFormat().writeImageToStream(whole, out);
}
