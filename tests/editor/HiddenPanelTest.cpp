// The fold-out panel on its own, bound to a processor's parameters.

#include "editor/HiddenPanel.h"
#include "MessagePump.h"
#include "processor/BrevantoAudioProcessor.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Gives the panel what it needs to live without the full editor. Members are built in the order
// written and destroyed in reverse, so the processor and the four knobs must stay above the panel
// that refers to them.
struct Panel
{
    // The bottom right corner of the 1024 x 432 content: 630 + 394 = 1024 and 226 + 206 = 432.
    Panel() { panel.setBounds(630, 226, 394, 206); }

    std::unique_ptr<BrevantoAudioProcessor> processor = std::make_unique<BrevantoAudioProcessor>();
    juce::Slider lfoSpeed, lfoSyncSpeed, rndSpeed, rndSyncSpeed;
    HiddenPanel panel{processor->apvts, &lfoSpeed, &lfoSyncSpeed, &rndSpeed, &rndSyncSpeed};
};
} // namespace

TEST(HiddenPanel, LaysOutItsControlsWithTheirLooks)
{
    Panel f;
    auto& p = f.panel;
    EXPECT_EQ(p.closeButton.getBounds(), juce::Rectangle<int>(186, 15, 25, 11));
    // Positions are relative to the panel, not to the content. The five switches form a column
    // with a step of 19.
    const std::pair<juce::Component*, juce::Rectangle<int>> bounds[] = {
        {&p.inputLevel, {50, 68, 18, 99}},  {&p.outputLevel, {90, 68, 18, 99}}, {&p.toneFreq, {165, 66, 36, 36}},
        {&p.toneQ, {165, 133, 36, 36}},     {&p.lfoSync, {326, 69, 36, 14}},    {&p.rndSync, {326, 88, 36, 14}},
        {&p.rndBounce, {326, 107, 36, 14}}, {&p.tonePre, {326, 126, 36, 14}},   {&p.toneDry, {326, 145, 36, 14}},
    };
    for (const auto& [c, r] : bounds)
        EXPECT_EQ(c->getBounds(), r) << c->getBounds().toString();

    // Compared by address: the controls must use the look objects the panel holds, not merely
    // looks of the same type.
    EXPECT_EQ(&p.inputLevel.getLookAndFeel(), &p.levelLook);
    EXPECT_EQ(&p.toneQ.getLookAndFeel(), &p.knobLook);
    EXPECT_EQ(&p.toneDry.getLookAndFeel(), &p.toggleLook);
    EXPECT_EQ(&p.closeButton.getLookAndFeel(), &p.closeLook);
    EXPECT_EQ(p.inputLevel.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ(p.toneFreq.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ(p.levelLook.lineThickness, 2);
    EXPECT_EQ(p.levelLook.findColour(juce::Slider::trackColourId), juce::Colour(0xFFFF7C7C));
    EXPECT_EQ(p.levelLook.findColour(juce::Slider::thumbColourId), juce::Colour(0xFFFF7C7C));
    EXPECT_EQ(p.toggleLook.colour, juce::Colour(0xFFFF7C7C));
    EXPECT_EQ(p.toggleLook.thickness, 2.5f);
    EXPECT_EQ(p.closeLook.colour, juce::Colour(0xFFFF7C7C));
    EXPECT_FALSE(p.closeLook.pointsUp);
    EXPECT_NE(p.knobLook.knobImage, nullptr);
    EXPECT_TRUE(p.toneDry.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    EXPECT_TRUE(p.toneQ.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);
}

TEST(HiddenPanel, ControlsShowTheParametersNotTheSetUpValues)
{
    Panel f;
    auto& p = f.panel;
    auto& apvts = f.processor->apvts;
    EXPECT_FLOAT_EQ(static_cast<float>(p.inputLevel.getValue()), apvts.getRawParameterValue("INPUTLevel")->load());
    // Rules out that the comparison above holds only because the parameter happens to equal the
    // slider's set-up value; the check against 0.0 below does the same for the frequency.
    EXPECT_NE(p.inputLevel.getValue(), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(p.toneFreq.getValue()), apvts.getRawParameterValue("TONEFreq")->load());
    EXPECT_NE(p.toneFreq.getValue(), 0.0);
    // A switch parameter is stored as a float, so 0.5 is the border between off and on.
    EXPECT_EQ(p.tonePre.getToggleState(), apvts.getRawParameterValue("TONEPre")->load() >= 0.5f);
    EXPECT_TRUE(p.tonePre.getToggleState());
}

TEST(HiddenPanel, SyncSwitchesChooseWhichKnobOfEachPairShows)
{
    Panel f;
    auto& p = f.panel;
    // Components start out invisible, so both pairs need one explicit update before their
    // visibility means anything.
    p.updateLfoSpeedVisibility();
    p.updateRndSpeedVisibility();
    EXPECT_TRUE(f.lfoSpeed.isVisible());
    EXPECT_FALSE(f.lfoSyncSpeed.isVisible());

    // A click goes through the framework's asynchronous click entry point.
    p.lfoSync.triggerClick();
    // The click is only posted by triggerClick, so the message loop must run before the switch
    // changes; the wait ends after 1000 ms if it does not.
    ASSERT_TRUE(testing_pump::pumpUntil([&] { return p.lfoSync.getToggleState(); }, 1000));
    EXPECT_FALSE(f.lfoSpeed.isVisible());
    EXPECT_TRUE(f.lfoSyncSpeed.isVisible());
    // The other pair must not react to this switch.
    EXPECT_TRUE(f.rndSpeed.isVisible());
    EXPECT_FALSE(f.rndSyncSpeed.isVisible());
    EXPECT_EQ(f.processor->apvts.getRawParameterValue("LFOSync")->load(), 1.0f);

    // Automation reaches the knobs through the binding, the panel hidden.
    p.setVisible(false);
    // The knobs are checked straight after this call without pumping: on the message thread the
    // change has to arrive within the call.
    f.processor->apvts.getParameter("RNDSync")->setValueNotifyingHost(1.0f);
    EXPECT_FALSE(f.rndSpeed.isVisible());
    EXPECT_TRUE(f.rndSyncSpeed.isVisible());
}

TEST(HiddenPanel, SwitchesWithoutHandlersChangeOnlyTheirParameter)
{
    Panel f;
    auto& p = f.panel;
    p.updateLfoSpeedVisibility();
    p.updateRndSpeedVisibility();
    // Captures the four knob flags in a fixed order, so the state before and after a click can be
    // compared as a whole.
    const auto visibility = [&]
    {
        return std::vector<bool>{f.lfoSpeed.isVisible(), f.lfoSyncSpeed.isVisible(), f.rndSpeed.isVisible(),
                                 f.rndSyncSpeed.isVisible()};
    };
    const std::pair<juce::ToggleButton*, const char*> rows[] = {{&p.rndBounce, ParameterIds::RNDBounce},
                                                                {&p.tonePre, ParameterIds::TONEPre},
                                                                {&p.toneDry, ParameterIds::TONEDry}};
    for (const auto& [toggle, id] : rows)
    {
        SCOPED_TRACE(id);
        // Values of all parameters before the click, in list order, so that a parameter's index
        // finds its old value below.
        std::vector<float> before;
        for (auto* param : f.processor->getParameters())
            before.push_back(param->getValue());
        // The switches need not start in the same state, since TONEPre starts on; the test expects
        // a flip rather than a fixed value.
        const bool was = toggle->getToggleState();
        const auto visibleBefore = visibility();
        toggle->triggerClick();
        ASSERT_TRUE(testing_pump::pumpUntil([&] { return toggle->getToggleState() != was; }, 1000));
        auto* changed = f.processor->apvts.getParameter(id);
        for (auto* param : f.processor->getParameters())
        {
            const auto i = static_cast<size_t>(param->getParameterIndex());
            // The clicked switch must end at the opposite extreme of its normalised range, and the
            // others exactly where they were.
            if (param == changed)
                EXPECT_EQ(param->getValue(), was ? 0.0f : 1.0f);
            else
                EXPECT_EQ(param->getValue(), before[i]) << param->getName(64);
        }
        EXPECT_EQ(visibility(), visibleBefore);
    }
}

TEST(HiddenPanel, EveryPaintParsesTheArtworkAgainAndFillsThePanel)
{
    Panel f;
    auto& p = f.panel;
    // Nothing is parsed until the first paint, so the snapshots below are what fill this pointer.
    EXPECT_EQ(p.background, nullptr);
    (void)p.createComponentSnapshot(p.getLocalBounds(), false, 1.0f);
    ASSERT_NE(p.background, nullptr);
    // Marks the current drawing. A freshly parsed one lacks this name, whereas comparing addresses
    // could mislead if the memory were reused.
    p.background->setName("drawn before");
    (void)p.createComponentSnapshot(p.getLocalBounds(), false, 1.0f);
    ASSERT_NE(p.background, nullptr);
    EXPECT_NE(p.background->getName(), "drawn before");
    // The drawing is stretched onto the whole 394 x 206 panel.
    const auto drawn = p.background->getDrawableBounds().transformedBy(p.background->getTransform());
    // The drawable's bounds are in its own coordinates, so its transform is applied first; the
    // small tolerance absorbs float rounding.
    EXPECT_NEAR(drawn.getX(), 0.0f, 0.01f);
    EXPECT_NEAR(drawn.getY(), 0.0f, 0.01f);
    EXPECT_NEAR(drawn.getWidth(), 394.0f, 0.01f);
    EXPECT_NEAR(drawn.getHeight(), 206.0f, 0.01f);
}
