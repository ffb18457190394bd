// The content component in-process: knobs, bindings, lamps, the panel and overlay, child order
// and destruction order. Clicks and drags go through the window's peer (the framework's own mouse
// entry point), so hit testing, the scale transform and the click handlers all take part.

#include "EditorFixture.h"
#include "gui/DrawableKnobLookAndFeel.h"
#include "gui/LogoButtonLookAndFeel.h"
#include "gui/VButtonLookAndFeel.h"
#include "processor/ParameterIds.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Each row describes one slider that sits directly in the content. The row order matters as well
// as the values: the stacking test expects the sliders as the first children in this order, and
// the destruction test expects them to die in the reverse order. A new knob therefore needs its
// row at its true place among the children.
struct KnobRow
{
    // A pointer to member lets the table exist before there is an editor; each test applies it to
    // the content it has just opened, as in c.*row.knob.
    juce::Slider BrevantoComponent::*knob;
    const char* id;
    // Chooses both the expected look object, bigKnobLook or knobLook, and the expected artwork
    // size, 144 x 144 or 90 x 90.
    bool big;
    juce::Rectangle<int> bounds;
    // True where dragging must bring up a value popup; the rows with false must show none.
    bool popup;
};

using C = BrevantoComponent;
// The free and synced speed knobs of a pair have equal bounds, since they take turns being visible
// at the same place.
const KnobRow knobRows[] = {
    {&C::lfoSpeedKnob, ParameterIds::LFOSpeed, false, {35, 53, 90, 90}, false},
    {&C::lfoSyncSpeedKnob, ParameterIds::LFOSyncSpeed, false, {35, 53, 90, 90}, true},
    {&C::lfoShapeKnob, ParameterIds::LFOShape, false, {35, 180, 90, 90}, false},
    {&C::lfoPhaseKnob, ParameterIds::LFOPhase, false, {35, 307, 90, 90}, false},
    {&C::rndSpeedKnob, ParameterIds::RNDSpeed, false, {192, 53, 90, 90}, false},
    {&C::rndSyncSpeedKnob, ParameterIds::RNDSyncSpeed, false, {192, 53, 90, 90}, true},
    {&C::rndShapeKnob, ParameterIds::RNDShape, false, {192, 180, 90, 90}, false},
    {&C::rndEnvToKnob, ParameterIds::RNDEnvTo, false, {192, 307, 90, 90}, false},
    {&C::envSpeedKnob, ParameterIds::ENVSpeed, false, {350, 53, 90, 90}, false},
    {&C::envSensKnob, ParameterIds::ENVSens, false, {350, 180, 90, 90}, false},
    {&C::toneColorKnob, ParameterIds::TONEColor, false, {508, 53, 90, 90}, false},
    {&C::toneSlopeKnob, ParameterIds::TONESlope, false, {508, 180, 90, 90}, false},
    {&C::modLfoKnob, ParameterIds::MODLfo, false, {350, 320, 90, 90}, false},
    {&C::modRndKnob, ParameterIds::MODRnd, false, {508, 320, 90, 90}, false},
    {&C::mainMixKnob, ParameterIds::MAINMix, true, {668, 70, 144, 144}, false},
    {&C::mainLagKnob, ParameterIds::MAINLag, true, {847, 70, 144, 144}, false},
};

// Click targets are in the content's own unscaled coordinates, worked out from the bounds that the
// stacking test checks. The chevron at 814, 403 with size 25 x 11 has its centre at 826.5, 408.5.
const juce::Point<float> chevronCentre{814.0f + 12.5f, 403.0f + 5.5f};
const juce::Point<float> logoCentre{988.0f + 12.5f, 12.0f + 10.0f};
// Top left corner of the fold-out panel within the content. It is added to the centre of a panel
// child to turn panel coordinates into content coordinates.
const juce::Point<float> panelOrigin{630.0f, 226.0f};

// The result is in the coordinates of the component's parent. Converting to float before taking
// the centre keeps the half pixel of odd sizes: a width of 25 gives an offset of 12.5.
juce::Point<float> centreOf(const juce::Component& c)
{
    return c.getBounds().toFloat().getCentre();
}

// Takes a snapshot of the normalised values in the processor's parameter order, so that an entry
// can be found again through getParameterIndex().
std::vector<float> allParameterValues(BrevantoAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back(param->getValue());
    return values;
}

// The documents differ in the size of their drawing area, so a drawable's own bounds name the
// artwork it was made from.
std::string sizeOf(const juce::Drawable* d)
{
    // Missing artwork turns into text, so it shows up as a readable mismatch in the comparison
    // instead of a null dereference.
    if (d == nullptr)
        return "nothing";
    const auto b = d->getDrawableBounds();
    return std::to_string(juce::roundToInt(b.getWidth())) + " x " + std::to_string(juce::roundToInt(b.getHeight()));
}

// The colour of a drawing's fully covered pixels (drawn four times enlarged, so that its strokes
// have some).
juce::String inkOf(const juce::Drawable& d)
{
    // The image reaches from the origin to the enlarged right and bottom edges, so a drawing that
    // does not start at 0, 0 still fits without being moved.
    const auto area = (d.getDrawableBounds() * 4.0f).getSmallestIntegerContainer();
    // The last argument clears the image, so pixels the drawing does not touch have an alpha of 0
    // and are passed over by the search below.
    juce::Image image(juce::Image::ARGB, area.getRight(), area.getBottom(), true);
    {
        // The graphics context has a scope of its own so that drawing is finished before the
        // pixels are read.
        juce::Graphics g(image);
        d.draw(g, 1.0f, juce::AffineTransform::scale(4.0f));
    }
    // Scans row by row and takes the first opaque pixel. Pixels at smoothed edges are partly
    // transparent, and their stored colour may be rounded, so they are skipped. The text includes
    // alpha, as in FFFF7C7C.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() == 255)
                return image.getPixelAt(x, y).toDisplayString(true);
    return "no ink";
}

// The two logo documents differ only in their ink.
std::string sizeAndInkOf(const juce::Drawable* d)
{
    // The null test has to come first because inkOf takes a reference. A result reads like "23 x
    // 19 in FFFF7C7C".
    return d == nullptr ? "nothing" : sizeOf(d) + " in " + inkOf(*d).toStdString();
}

// What a component shows of the artwork, asked of the look it actually wears (or of its own
// background): the drawing a knob look turns, both logo drawings, a chevron's direction and colour.
std::string artworkOf(juce::Component& c)
{
    // The three components with a background of their own are recognised by type first; everything
    // else is judged by its look.
    if (auto* content = dynamic_cast<BrevantoComponent*>(&c))
        return sizeOf(content->background.get());
    if (auto* panel = dynamic_cast<HiddenPanel*>(&c))
        return sizeOf(panel->background.get());
    if (auto* overlay = dynamic_cast<quilva::gui::InfoPanel*>(&c))
        return sizeOf(overlay->background.get());
    // getLookAndFeel() falls back to a parent's look or the default one when a component has none
    // of its own, so a control whose look was not set is described by what it would really be
    // drawn with.
    auto* look = &c.getLookAndFeel();
    if (auto* knob = dynamic_cast<quilva::gui::DrawableKnobLookAndFeel*>(look))
        return sizeOf(knob->knobImage.get());
    if (auto* logo = dynamic_cast<quilva::gui::LogoButtonLookAndFeel*>(look))
        return sizeAndInkOf(logo->logo.get()) + ", hover " + sizeAndInkOf(logo->logoHover.get());
    // This look is described by its direction and colour instead of a drawing's size. Starting
    // with a std::string makes the + operators join text rather than work on character pointers.
    if (auto* chevron = dynamic_cast<quilva::gui::VButtonLookAndFeel*>(look))
        return std::string("chevron ") + (chevron->pointsUp ? "up" : "down") + " in " +
               chevron->colour.toDisplayString(true).toStdString();
    return "no artwork";
}
} // namespace

// Gives these tests their suite name and the helpers of EditorTest, such as openEditor(),
// parameter() and click(). googletest builds a new fixture object for each test.
class Content : public EditorTest
{
};

TEST_F(Content, KnobsHaveTheirBoundsLooksAndParameterRanges)
{
    openEditor();
    auto& c = content();
    for (const auto& row : knobRows)
    {
        SCOPED_TRACE(row.id);
        auto& knob = c.*row.knob;
        auto& param = parameter(row.id);
        EXPECT_EQ(knob.getBounds(), row.bounds);
        // The cast gives both branches of the conditional a common pointer type. Comparing
        // addresses demands the very look object held by the content, not merely one of the same
        // kind.
        EXPECT_EQ(&knob.getLookAndFeel(), row.big ? static_cast<juce::LookAndFeel*>(&c.bigKnobLook) : &c.knobLook);
        EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_TRUE(knob.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);
        // The binding's range, interval and value replace the set-up 0 to 1 at 0.
        const auto& range = param.getNormalisableRange();
        // The range holds floats and the slider doubles. Widening a float to double is exact, so
        // these comparisons need no tolerance.
        EXPECT_EQ(knob.getMinimum(), range.start);
        EXPECT_EQ(knob.getMaximum(), range.end);
        EXPECT_EQ(knob.getInterval(), range.interval);
        // The parameter stores a value from 0 to 1 while the slider works in real units, so the
        // parameter's value is converted through its range before the two are compared.
        EXPECT_FLOAT_EQ(static_cast<float>(knob.getValue()), param.convertFrom0to1(param.getValue()));
        EXPECT_EQ(knob.getTextFromValue(knob.getValue()), param.getCurrentValueAsText());
    }
    // The choice knobs step through their choices.
    EXPECT_EQ(c.toneSlopeKnob.getMaximum(), 3.0);
    EXPECT_EQ(c.lfoSyncSpeedKnob.getMaximum(), 12.0);
    EXPECT_EQ(c.rndSyncSpeedKnob.getInterval(), 1.0);
    EXPECT_EQ(c.lfoSyncSpeedKnob.getTextFromValue(c.lfoSyncSpeedKnob.getValue()), "1/4");
}

TEST_F(Content, EveryControlWearsItsOwnArtwork)
{
    auto& c = openEditor().content;
    auto& p = c.hiddenPanel;
    // The panel parses its artwork when it paints.
    (void)p.createComponentSnapshot(p.getLocalBounds(), false, 1.0f);

    // Pairs a component with the exact text that artworkOf must return for it; the control name is
    // there for the failure message.
    struct Row
    {
        const char* control;
        juce::Component* component;
        std::string artwork;
    };
    const std::string knob = "90 x 90", bigKnob = "144 x 144", smallKnob = "36 x 36";
    // The sizes are those of the drawings, which can differ from the components showing them: the
    // panel's drawing is 392 wide in a component of 394, and the content's is 437 high in a
    // component of 432. The two logo drawings are equal in size, so they are told apart by colour.
    std::vector<Row> rows = {
        {"content", &c, "1024 x 437"},
        {"fold-out panel", &p, "392 x 206"},
        {"about overlay", &c.infoPanel, "770 x 531"},
        {"logo button", &c.logoButton, "23 x 19 in FFFF7C7C, hover 23 x 19 in FFFFFFFF"},
        {"open chevron", &c.openPanelButton, "chevron up in FFFF7C7C"},
        {"close chevron", &p.closeButton, "chevron down in FFFF7C7C"},
        {ParameterIds::TONEFreq, &p.toneFreq, smallKnob},
        {ParameterIds::TONEQ, &p.toneQ, smallKnob},
    };
    // The knobs come from the shared table, so a row added there is checked here too.
    for (const auto& k : knobRows)
        rows.push_back({k.id, &(c.*k.knob), k.big ? bigKnob : knob});

    for (const auto& row : rows)
        EXPECT_EQ(artworkOf(*row.component), row.artwork) << row.control;
}

TEST_F(Content, ChildrenAreStackedInTheirOrder)
{
    openEditor();
    auto& c = content();
    // JUCE paints children in list order and hit-tests them from the back of the list, so a later
    // child lies on top. The panel has to follow the chevron it covers, and the overlay comes last
    // so that it lies over everything else.
    std::vector<juce::Component*> expected;
    for (const auto& row : knobRows)
        expected.push_back(&(c.*row.knob));
    // The element type is spelled out because the addresses have different types, from which a
    // plain braced list could not deduce a common one.
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&c.lfoLed, &c.rndLed, &c.envLed, &c.inputLed, &c.openPanelButton,
                                                 &c.hiddenPanel, &c.logoButton, &c.infoPanel})
        expected.push_back(child);
    // The pointers are compared one by one, so a missing, extra or swapped child fails the test.
    EXPECT_EQ(std::vector<juce::Component*>(c.getChildren().begin(), c.getChildren().end()), expected);

    auto& p = c.hiddenPanel;
    const std::vector<juce::Component*> panelChildren{&p.closeButton, &p.inputLevel, &p.outputLevel, &p.toneFreq,
                                                      &p.toneQ,       &p.lfoSync,    &p.rndSync,     &p.rndBounce,
                                                      &p.tonePre,     &p.toneDry};
    EXPECT_EQ(std::vector<juce::Component*>(p.getChildren().begin(), p.getChildren().end()), panelChildren);

    auto& i = c.infoPanel;
    const std::vector<juce::Component*> infoChildren{&i.closeButton, &i.websiteLabel, &i.emailLabel,
                                                     &i.nameLabel,   &i.buildLabel,   &i.versionLabel};
    EXPECT_EQ(std::vector<juce::Component*>(i.getChildren().begin(), i.getChildren().end()), infoChildren);

    // chevronCentre, logoCentre and panelOrigin are built from these positions, so moving one of
    // these components means changing its constant as well.
    EXPECT_EQ(c.openPanelButton.getBounds(), juce::Rectangle<int>(814, 403, 25, 11));
    EXPECT_EQ(c.logoButton.getBounds(), juce::Rectangle<int>(988, 12, 25, 20));
    EXPECT_EQ(c.hiddenPanel.getBounds(), juce::Rectangle<int>(630, 226, 394, 206));
    EXPECT_EQ(c.infoPanel.getBounds(), juce::Rectangle<int>(0, 0, 1024, 432));
    // Both fold-outs must start hidden, since the click tests begin by opening them.
    EXPECT_FALSE(c.hiddenPanel.isVisible());
    EXPECT_FALSE(c.infoPanel.isVisible());
    EXPECT_TRUE(c.openPanelButton.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    EXPECT_TRUE(c.logoButton.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
}

TEST_F(Content, TheOverlayShowsTheIdentity)
{
    openEditor();
    auto& i = content().infoPanel;
    // Name, version and build are written out here and have to change together with the plug-in's
    // own, while the website and e-mail texts are compared with the shared constants.
    EXPECT_EQ(i.nameLabel.getText(), "Brevanto - Skarvel");
    EXPECT_EQ(i.versionLabel.getText(), "1.1.0");
    EXPECT_EQ(i.buildLabel.getText(), "2effb0f");
    EXPECT_EQ(i.websiteLabel.getText(), BREVANTO_VENDOR_WEBSITE);
    EXPECT_EQ(i.emailLabel.getText(), BREVANTO_VENDOR_EMAIL);
    // An assertion rather than an expectation, because the following lines dereference the font.
    ASSERT_NE(i.font, nullptr);
    EXPECT_EQ(i.font->getTypefaceName(), "Nunito");
    EXPECT_EQ(i.font->getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ(i.font->getHeight(), 19.0f);
    EXPECT_FLOAT_EQ(i.font->getExtraKerningFactor(), 0.04f);
    EXPECT_EQ(&i.getLookAndFeel(), &content().infoLook);
}

TEST_F(Content, LampsFollowTheMeterValues)
{
    openEditor();
    auto& c = content();
    EXPECT_TRUE(c.isTimerRunning());
    // The interval is in milliseconds, which gives about thirty lamp updates a second.
    EXPECT_EQ(c.getTimerInterval(), 33);
    for (auto* led : {&c.lfoLed, &c.rndLed, &c.envLed, &c.inputLed})
    {
        EXPECT_EQ(led->onColour, juce::Colour(0xFFFF4A51));
        EXPECT_EQ(led->offColour, juce::Colour(0xFF323232));
        EXPECT_EQ(led->ringColour, juce::Colour(0xFFFF7C7C));
        EXPECT_EQ(led->ringThickness, 5.0f);
        EXPECT_EQ(led->getWidth(), 15);
    }
    EXPECT_EQ(c.lfoLed.getPosition(), juce::Point<int>(35, 14));
    EXPECT_EQ(c.rndLed.getPosition(), juce::Point<int>(189, 14));
    EXPECT_EQ(c.envLed.getPosition(), juce::Point<int>(348, 14));
    EXPECT_EQ(c.inputLed.getPosition(), juce::Point<int>(656, 14));

    struct Case
    {
        // One meter value has two expected results. The LFO and RND lamps map -1 to 1 onto 0 to 1,
        // so 0.3 becomes (0.3 + 1) / 2 = 0.65. The envelope and input lamps take the value as it
        // is, so 0.3 stays 0.3. Both are limited to 0 to 1: a meter of 1.4 would give 1.2 and 1.4
        // and ends as 1 in both, and -3 ends as 0.
        float meter, modulationLevel, directLevel;
    };
    const Case cases[] = {
        {-1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.4f, 1.0f, 1.0f},
        {0.3f, 0.65f, 0.3f}, {2.5f, 1.0f, 1.0f}, {0.4f, 0.7f, 0.4f}, {-3.0f, 0.0f, 0.0f},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.meter);
        processor->meterLfo = k.meter;
        processor->meterRnd = k.meter;
        processor->meterEnv = k.meter;
        processor->meterInput = k.meter;
        // Calling the callback directly makes each case independent of timing: the levels are read
        // straight after it, with no message loop running in between.
        c.timerCallback();
        EXPECT_FLOAT_EQ(c.lfoLed.level, k.modulationLevel);
        EXPECT_FLOAT_EQ(c.rndLed.level, k.modulationLevel);
        EXPECT_FLOAT_EQ(c.envLed.level, k.directLevel);
        EXPECT_FLOAT_EQ(c.inputLed.level, k.directLevel);
    }

    // The running timer does the same on its own.
    processor->meterInput = 0.4f;
    processor->meterLfo = 0.0f;
    // Starting from 0 means that a level above 0 can only come from a timer tick while the
    // messages are pumped. The LFO lamp is also at 0 from the last case, so its 0.5 below comes
    // from a tick too.
    c.inputLed.level = 0.0f;
    EXPECT_TRUE(testing_pump::pumpUntil([&] { return c.inputLed.level > 0.0f; }, 1000));
    EXPECT_FLOAT_EQ(c.inputLed.level, 0.4f);
    EXPECT_FLOAT_EQ(c.lfoLed.level, 0.5f);
}

TEST_F(Content, LampsAreDrivenByRealProcessing)
{
    openEditor();
    auto& c = content();
    processor->prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    double phase = 0.0;
    // Forty blocks of 512 samples are 20480 samples, or roughly 0.43 seconds at 48 kHz, which
    // gives the meters time to move away from their starting values.
    for (int block = 0; block < 40; ++block)
    {
        // The phase is declared outside the block loop, so the 220 Hz sine runs on without a jump
        // at block borders. The buffer is filled anew for each block because processBlock writes
        // its output into it.
        for (int i = 0; i < 512; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 48000.0)
        {
            const auto s = static_cast<float>(0.3 * std::sin(phase));
            buffer.setSample(0, i, s);
            buffer.setSample(1, i, s);
        }
        processor->processBlock(buffer, midi);
    }
    // The meters are read once processing has ended, so the same values are still there when the
    // timer fetches them.
    const float lfo = processor->meterLfo, rnd = processor->meterRnd;
    const float env = processor->meterEnv, input = processor->meterInput;
    // Processing has stopped: the next ticks show the last chunk's values.
    testing_pump::pump(100);
    // Without this check the comparisons below could pass with every meter and lamp still at 0.
    EXPECT_GT(input, 0.0f);
    EXPECT_FLOAT_EQ(c.inputLed.level, juce::jlimit(0.0f, 1.0f, input));
    EXPECT_FLOAT_EQ(c.envLed.level, juce::jlimit(0.0f, 1.0f, env));
    // The modulation meters run from -1 to 1, so they are shifted and halved before limiting, as
    // in the case table of the previous test.
    EXPECT_FLOAT_EQ(c.lfoLed.level, juce::jlimit(0.0f, 1.0f, (lfo + 1.0f) * 0.5f));
    EXPECT_FLOAT_EQ(c.rndLed.level, juce::jlimit(0.0f, 1.0f, (rnd + 1.0f) * 0.5f));
    EXPECT_GT(c.inputLed.level, 0.0f);

    // With the host stopped the lamps keep that brightness.
    const float levels[] = {c.lfoLed.level, c.rndLed.level, c.envLed.level, c.inputLed.level};
    testing_pump::pump(100);
    const float later[] = {c.lfoLed.level, c.rndLed.level, c.envLed.level, c.inputLed.level};
    // Exact equality is right here: unchanged meters put through the same calculation give the
    // same floats.
    EXPECT_TRUE(std::equal(std::begin(levels), std::end(levels), std::begin(later)));
}

TEST_F(Content, SyncSwitchesChooseTheSpeedKnobAtOpening)
{
    // All four combinations are tried, to show that each switch governs its own pair and leaves
    // the other alone.
    for (const bool lfoOn : {false, true})
        for (const bool rndOn : {false, true})
        {
            SCOPED_TRACE(juce::String("LFOSync ") + (lfoOn ? "on" : "off") + ", RNDSync " + (rndOn ? "on" : "off"));
            closeEditor();
            // The switches are set while no editor is open, so the new editor has to read their
            // state when it is built and cannot rely on a later change message.
            setParameter(ParameterIds::LFOSync, lfoOn ? 1.0f : 0.0f);
            setParameter(ParameterIds::RNDSync, rndOn ? 1.0f : 0.0f);
            auto& c = openEditor().content;
            EXPECT_EQ(c.lfoSpeedKnob.isVisible(), !lfoOn);
            EXPECT_EQ(c.lfoSyncSpeedKnob.isVisible(), lfoOn);
            EXPECT_EQ(c.rndSpeedKnob.isVisible(), !rndOn);
            EXPECT_EQ(c.rndSyncSpeedKnob.isVisible(), rndOn);
        }
}

TEST_F(Content, HostAutomationOfTheSyncSwitchesSwapsTheKnobsWithThePanelClosed)
{
    auto& c = openEditor().content;
    ASSERT_FALSE(c.hiddenPanel.isVisible());
    // Holds references to both knobs of a pair, so one loop body can check the LFO and the RND
    // side.
    struct Pair
    {
        const char* id;
        juce::Slider& free;
        juce::Slider& synced;
    };
    const Pair pairs[] = {{ParameterIds::LFOSync, c.lfoSpeedKnob, c.lfoSyncSpeedKnob},
                          {ParameterIds::RNDSync, c.rndSpeedKnob, c.rndSyncSpeedKnob}};
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair.id);
        // From the message thread the attachment delivers at once.
        setParameter(pair.id, 1.0f);
        EXPECT_FALSE(pair.free.isVisible());
        EXPECT_TRUE(pair.synced.isVisible());
        setParameter(pair.id, 0.0f);
        EXPECT_TRUE(pair.free.isVisible());
        EXPECT_FALSE(pair.synced.isVisible());

        // From another thread (a host's automation thread) it delivers on the message thread.
        std::thread([&] { setParameter(pair.id, 1.0f); }).join();
        // join() has ended the worker thread, but its change still has to be delivered by the
        // message loop, which runs while pumpUntil waits. Checking visibility without pumping
        // would see the old state.
        EXPECT_TRUE(testing_pump::pumpUntil([&] { return pair.synced.isVisible(); }, 1000));
        EXPECT_FALSE(pair.free.isVisible());
        std::thread([&] { setParameter(pair.id, 0.0f); }).join();
        EXPECT_TRUE(testing_pump::pumpUntil([&] { return pair.free.isVisible(); }, 1000));
        EXPECT_FALSE(pair.synced.isVisible());
    }
    // The sync switches live in the panel, yet automating them must not open it.
    EXPECT_FALSE(c.hiddenPanel.isVisible());
}

TEST_F(Content, ThePanelOpensFromTheChevronAndClosesFromItsOwn)
{
    auto& c = openEditor().content;
    // The clicks need a real window with a peer, so the test is skipped rather than failed on a
    // machine without a display.
    if (!putOnDesktop())
        GTEST_SKIP() << "no display";

    click(chevronCentre);
    ASSERT_TRUE(c.hiddenPanel.isVisible());
    EXPECT_EQ(c.hiddenPanel.getBounds(), juce::Rectangle<int>(630, 226, 394, 206));
    // The open panel covers the chevron that opened it.
    auto* under = c.getComponentAt(chevronCentre.roundToInt());
    // getComponentAt returns the deepest component at that point, which may be the panel itself or
    // one of its children; either shows that the chevron is covered.
    EXPECT_TRUE(under == &c.hiddenPanel || c.hiddenPanel.isParentOf(under));
    EXPECT_EQ(c.hiddenPanel.closeButton.getBounds(), juce::Rectangle<int>(186, 15, 25, 11));

    // The close button's centre is 198.5, 20.5 in the panel, which becomes 828.5, 246.5 in the
    // content.
    click(panelOrigin + centreOf(c.hiddenPanel.closeButton));
    EXPECT_FALSE(c.hiddenPanel.isVisible());
    // The second opening shows that the chevron can be reached again once the panel is hidden.
    click(chevronCentre);
    EXPECT_TRUE(c.hiddenPanel.isVisible());
}

TEST_F(Content, TheAboutOverlayOpensFromTheLogoAndClosesOutsideItsLabels)
{
    // The two widths give scales of 1 and 0.5. The click points stay the same for both, because
    // they are given in unscaled content coordinates.
    for (const int width : {1024, 512})
    {
        SCOPED_TRACE(width);
        closeEditor();
        auto& e = openEditor();
        // The height follows the 1024 to 432 proportion: a width of 512 gives 216.
        e.setSize(width, width * 432 / 1024);
        auto& c = e.content;
        if (!putOnDesktop())
            GTEST_SKIP() << "no display";
        // Scaling changes only the editor's transform.
        EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(0, 0, 1024, 432));
        EXPECT_EQ(c.logoButton.getBounds(), juce::Rectangle<int>(988, 12, 25, 20));

        click(logoCentre);
        ASSERT_TRUE(c.infoPanel.isVisible());
        for (auto* label : {&c.infoPanel.nameLabel, &c.infoPanel.websiteLabel, &c.infoPanel.versionLabel})
        {
            // The overlay starts at 0, 0 of the content, so the centre of one of its labels needs
            // no offset.
            click(centreOf(*label));
            EXPECT_TRUE(c.infoPanel.isVisible()) << "a click on " << label->getText() << " closed the overlay";
        }
        // The dark area, and the artwork in the middle, which is no component of its own.
        click({100.0f, 250.0f});
        EXPECT_FALSE(c.infoPanel.isVisible());
        // The click before has closed the overlay, so it is opened again for the second point.
        click(logoCentre);
        ASSERT_TRUE(c.infoPanel.isVisible());
        click({512.0f, 216.0f});
        EXPECT_FALSE(c.infoPanel.isVisible());
    }
}

TEST_F(Content, OnlyTheTwoSyncedKnobsShowAValuePopupWhileDragged)
{
    // Both switches must be on, or the synced knobs would be hidden and the loop below would pass
    // over the very knobs that should show a popup.
    setParameter(ParameterIds::LFOSync, 1.0f);
    setParameter(ParameterIds::RNDSync, 1.0f);
    auto& c = openEditor().content;
    if (!putOnDesktop())
        GTEST_SKIP() << "no display";

    for (const auto& row : knobRows)
    {
        auto& knob = c.*row.knob;
        if (!knob.isVisible())
            continue;
        SCOPED_TRACE(row.id);
        // Hovering alone shows nothing.
        mouseAt(inEditor(centreOf(knob)), false);
        // Checked before the button goes down, so that a popup found later must come from the
        // drag.
        EXPECT_EQ(knob.getCurrentPopupDisplay(), nullptr);
        // The button stays down after this call. The popup belongs to the drag, so it has to be
        // examined before the release at the end of the loop.
        pressAndDrag(centreOf(knob), {0.0f, -30.0f});
        auto* popup = knob.getCurrentPopupDisplay();
        if (row.popup)
        {
            ASSERT_NE(popup, nullptr);
            // With the content as its parent the popup shares the knob's coordinate system, which
            // the position checks below rely on, and it is scaled along with the editor.
            EXPECT_EQ(popup->getParentComponent(), &c);
            EXPECT_TRUE(popup->isVisible());
            // A note value, placed beside the knob.
            auto* bubble = dynamic_cast<juce::BubbleComponent*>(popup);
            ASSERT_NE(bubble, nullptr);
            const auto b = popup->getBounds().getCentre();
            // The popup's centre must lie left or right of the knob, and the next check keeps it
            // within the knob's height, so a popup above or below would fail.
            EXPECT_TRUE(b.x < knob.getX() || b.x > knob.getRight()) << b.toString();
            EXPECT_TRUE(b.y > knob.getY() && b.y < knob.getBottom()) << b.toString();
            if (&knob == &c.lfoSyncSpeedKnob)
            {
                // A picture of the popup for people to look at.
                const auto image = c.createComponentSnapshot({0, 0, 320, 200}, true, 2.0f);
                juce::File file(juce::String(BREVANTO_PICTURES_DIR) + "/editor-popup@2x.png");
                file.getParentDirectory().createDirectory();
                // juce::FileOutputStream appends to an existing file, so an older picture has to
                // be removed first.
                file.deleteFile();
                juce::FileOutputStream out(file);
                juce::PNGImageFormat().writeImageToStream(image, out);
            }
        }
        else
        {
            EXPECT_EQ(popup, nullptr);
        }
        // The release happens where the drag ended, so it adds no movement, and it frees the mouse
        // before the next knob is tried.
        release(centreOf(knob) + juce::Point<float>(0.0f, -30.0f));
    }
    EXPECT_EQ(c.lfoSyncSpeedKnob.getTextFromValue(c.lfoSyncSpeedKnob.getValue()),
              parameter(ParameterIds::LFOSyncSpeed).getCurrentValueAsText());
}

TEST_F(Content, EveryControlFollowsItsParameter)
{
    auto& c = openEditor().content;
    auto& p = c.hiddenPanel;
    struct Row
    {
        juce::Slider* slider;
        const char* id;
    };
    // The panel's four sliders are included although the panel stays closed: their bindings must
    // work while they are hidden.
    std::vector<Row> sliders;
    for (const auto& row : knobRows)
        sliders.push_back({&(c.*row.knob), row.id});
    sliders.push_back({&p.inputLevel, ParameterIds::INPUTLevel});
    sliders.push_back({&p.outputLevel, ParameterIds::OUTPUTLevel});
    sliders.push_back({&p.toneFreq, ParameterIds::TONEFreq});
    sliders.push_back({&p.toneQ, ParameterIds::TONEQ});

    // Both ends of the range and a point between them. The expected value is read back from the
    // parameter and not taken from the target, because a stepped parameter may have no position at
    // 0.37.
    for (const float target : {0.0f, 0.37f, 1.0f})
        for (const auto& row : sliders)
        {
            SCOPED_TRACE(juce::String(row.id) + " at " + juce::String(target));
            setParameter(row.id, target);
            auto& param = parameter(row.id);
            EXPECT_FLOAT_EQ(static_cast<float>(row.slider->getValue()), param.convertFrom0to1(param.getValue()));
        }

    const std::pair<juce::ToggleButton*, const char*> toggles[] = {{&p.lfoSync, ParameterIds::LFOSync},
                                                                   {&p.rndSync, ParameterIds::RNDSync},
                                                                   {&p.rndBounce, ParameterIds::RNDBounce},
                                                                   {&p.tonePre, ParameterIds::TONEPre},
                                                                   {&p.toneDry, ParameterIds::TONEDry}};
    // On, off and on again covers a change in both directions, whatever state the switch starts
    // in.
    for (const auto& [toggle, id] : toggles)
        for (const bool on : {true, false, true})
        {
            SCOPED_TRACE(id);
            setParameter(id, on ? 1.0f : 0.0f);
            EXPECT_EQ(toggle->getToggleState(), on);
        }
}

TEST_F(Content, EveryControlMovesItsParameter)
{
    auto& c = openEditor().content;
    if (!putOnDesktop())
        GTEST_SKIP() << "no display";
    auto& p = c.hiddenPanel;

    // Drags one slider upwards and checks that its parameter follows and all the others stay put.
    // The centre is passed in content coordinates because the slider may be a child of the panel.
    const auto dragMoves = [&](juce::Slider& slider, juce::Point<float> centre, const char* id)
    {
        SCOPED_TRACE(id);
        // A failed assertion inside the lambda leaves only the lambda, so the remaining controls
        // are still tried.
        ASSERT_TRUE(slider.isShowing());
        auto& param = parameter(id);
        // Starting at the bottom of the range leaves room for the upward drag. It is done before
        // the snapshot, so it does not count as a change.
        param.setValueNotifyingHost(0.0f);
        const auto before = allParameterValues(*processor);
        pressAndDrag(centre, {0.0f, -60.0f});
        release(centre + juce::Point<float>(0.0f, -60.0f));
        EXPECT_GT(param.getValue(), 0.0f);
        EXPECT_FLOAT_EQ(param.convertFrom0to1(param.getValue()), static_cast<float>(slider.getValue()));
        // Nothing else moved.
        auto after = allParameterValues(*processor);
        const auto index = static_cast<size_t>(param.getParameterIndex());
        // Putting the old value back at the one index that was allowed to change lets the two
        // whole lists be compared.
        after[index] = before[index];
        EXPECT_EQ(after, before);
    };

    // Two rounds are needed because only one knob of each speed pair is visible at a time; the
    // other knobs are simply dragged twice.
    for (const bool synced : {false, true})
    {
        setParameter(ParameterIds::LFOSync, synced ? 1.0f : 0.0f);
        setParameter(ParameterIds::RNDSync, synced ? 1.0f : 0.0f);
        for (const auto& row : knobRows)
            if ((c.*row.knob).isVisible())
                dragMoves(c.*row.knob, centreOf(c.*row.knob), row.id);
    }

    // The remaining controls sit in the panel and cannot be hit until it is open.
    click(chevronCentre);
    ASSERT_TRUE(p.isVisible());
    const std::pair<juce::Slider*, const char*> panelSliders[] = {{&p.inputLevel, ParameterIds::INPUTLevel},
                                                                  {&p.outputLevel, ParameterIds::OUTPUTLevel},
                                                                  {&p.toneFreq, ParameterIds::TONEFreq},
                                                                  {&p.toneQ, ParameterIds::TONEQ}};
    for (const auto& [slider, id] : panelSliders)
        dragMoves(*slider, panelOrigin + centreOf(*slider), id);

    const std::pair<juce::ToggleButton*, const char*> toggles[] = {{&p.lfoSync, ParameterIds::LFOSync},
                                                                   {&p.rndSync, ParameterIds::RNDSync},
                                                                   {&p.rndBounce, ParameterIds::RNDBounce},
                                                                   {&p.tonePre, ParameterIds::TONEPre},
                                                                   {&p.toneDry, ParameterIds::TONEDry}};
    for (const auto& [toggle, id] : toggles)
    {
        SCOPED_TRACE(id);
        auto& param = parameter(id);
        // The starting state is read instead of assumed, since a click flips whatever is there.
        // The knob rounds above left both sync switches on, so the click turns them off.
        const bool was = param.getValue() >= 0.5f;
        const auto before = allParameterValues(*processor);
        click(panelOrigin + centreOf(*toggle));
        EXPECT_EQ(param.getValue() >= 0.5f, !was);
        EXPECT_EQ(toggle->getToggleState(), !was);
        auto after = allParameterValues(*processor);
        const auto index = static_cast<size_t>(param.getParameterIndex());
        after[index] = before[index];
        EXPECT_EQ(after, before);
    }
    // A click on a sync switch swaps its pair.
    EXPECT_EQ(c.lfoSyncSpeedKnob.isVisible(), p.lfoSync.getToggleState());
    EXPECT_EQ(c.rndSyncSpeedKnob.isVisible(), p.rndSync.getToggleState());
    // The loop switched LFO sync off, so this second click switches it on and the swap is checked
    // in the other direction as well.
    click(panelOrigin + centreOf(p.lfoSync));
    EXPECT_EQ(c.lfoSyncSpeedKnob.isVisible(), p.lfoSync.getToggleState());
    EXPECT_NE(c.lfoSpeedKnob.isVisible(), c.lfoSyncSpeedKnob.isVisible());
}

namespace
{
// Records the order in which components die and whether each still had its own look then.
struct DeathRecorder : juce::ComponentListener
{
    // The look is noted while the editor is alive, to be compared with the one in use when the
    // component dies. The extra check is optional and may be empty.
    struct Watched
    {
        juce::Component* component;
        juce::LookAndFeel* look;
        std::function<bool()> extraCheck;
    };

    // The component keeps a plain pointer to this recorder, so the recorder must outlive each
    // component it watches.
    void watch(juce::Component& c, std::function<bool()> extraCheck = {})
    {
        watched.push_back({&c, &c.getLookAndFeel(), std::move(extraCheck)});
        c.addComponentListener(this);
    }

    // JUCE makes this call from the destructor of juce::Component, when the members of the derived
    // class are already gone. Only the address and functions of the base class are used here for
    // that reason.
    void componentBeingDeleted(juce::Component& c) override
    {
        order.push_back(&c);
        for (const auto& w : watched)
            if (w.component == &c)
            {
                // A component refers to its look weakly. If the look had been destroyed first,
                // getLookAndFeel() would return a fallback with a different address.
                if (&c.getLookAndFeel() != w.look)
                    lostLook.push_back(&c);
                if (w.extraCheck && !w.extraCheck())
                    failedCheck.push_back(&c);
            }
    }

    std::vector<Watched> watched;
    // After the editor has closed these pointers serve only as addresses to compare and must not
    // be dereferenced.
    std::vector<juce::Component*> order, lostLook, failedCheck;
};
} // namespace

TEST_F(Content, MembersAreDestroyedInReverseOrderAfterTheirBindingsAndBeforeTheirLooks)
{
    auto& c = openEditor().content;
    auto& p = c.hiddenPanel;
    auto& i = c.infoPanel;
    // Lives on the test's stack, so it is still there while closeEditor() destroys the components
    // that report to it.
    DeathRecorder recorder;
    std::vector<juce::Component*> expected;

    // C++ destroys members in the reverse order of their declaration, and the base class part of
    // an object after its members. The overlay's labels and button therefore report before the
    // overlay itself.
    for (auto* label : {&i.buildLabel, &i.versionLabel, &i.nameLabel, &i.emailLabel, &i.websiteLabel})
        expected.push_back(label);
    expected.push_back(&i.closeButton);
    expected.push_back(&i);
    // Keeps the address of each smart pointer, not of the binding it owns. Being declared before
    // its switch, the smart pointer outlives it and can still be read then; it is null by that
    // time only if the binding was released beforehand.
    const std::pair<juce::ToggleButton*, std::unique_ptr<HiddenPanel::ButtonAttachment>*> toggles[] = {
        {&p.toneDry, &p.toneDryAttachment},
        {&p.tonePre, &p.tonePreAttachment},
        {&p.rndBounce, &p.rndBounceAttachment},
        {&p.rndSync, &p.rndSyncAttachment},
        {&p.lfoSync, &p.lfoSyncAttachment}};
    for (const auto& [toggle, attachment] : toggles)
    {
        // Declared before their switches, these bindings must already be gone when a switch dies.
        recorder.watch(*toggle, [a = attachment] { return *a == nullptr; });
        expected.push_back(toggle);
    }
    for (juce::Component* child :
         std::initializer_list<juce::Component*>{&p.toneQ, &p.toneFreq, &p.outputLevel, &p.inputLevel, &p.closeButton,
                                                 &p, &c.inputLed, &c.envLed, &c.rndLed, &c.lfoLed})
        expected.push_back(child);
    // The table lists the knobs in child order, so it is walked backwards for destruction.
    for (auto row = std::rbegin(knobRows); row != std::rend(knobRows); ++row)
        expected.push_back(&(c.*row->knob));
    expected.push_back(&c.logoButton);
    expected.push_back(&c.openPanelButton);

    // The switches are already watched together with their extra check. A second entry would make
    // one failure be recorded twice.
    for (auto* comp : expected)
        if (std::none_of(recorder.watched.begin(), recorder.watched.end(),
                         [comp](const auto& w) { return w.component == comp; }))
            recorder.watch(*comp);

    // Everything reported to the recorder happens within this call. Afterwards c, p and i refer to
    // destroyed objects, so the checks below use only the recorder and the stored addresses.
    closeEditor();
    EXPECT_EQ(recorder.order, expected);
    EXPECT_TRUE(recorder.lostLook.empty()) << recorder.lostLook.size() << " controls outlived their look";
    EXPECT_TRUE(recorder.failedCheck.empty()) << "a switch died before its binding";
}
