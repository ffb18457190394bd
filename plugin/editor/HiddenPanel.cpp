/*
 * Builds the fold-out panel, binds its faders, knobs and switches to the parameter tree, and
 * paints an SVG stretched behind them. A parameter change reaches a switch through its attachment,
 * and the switch's click handler then swaps the visibility of two speed knobs that live outside
 * the panel. Construction runs in a fixed order: looks and ranges first, then attachments, then
 * the click handlers. The destructor undoes the bindings while the controls still exist.
 */
#include "editor/HiddenPanel.h"

#include "brevanto_assets.h"
#include "processor/ParameterIds.h"

namespace
{
// Sets both knobs on each call, so one of the pair shows whatever their state was before. Both
// pointers are used unchecked and must not be null.
void showOneOf(bool synced, juce::Slider* freeKnob, juce::Slider* syncedKnob)
{
    if (synced)
    {
        freeKnob->setVisible(false);
        syncedKnob->setVisible(true);
    }
    else
    {
        freeKnob->setVisible(true);
        syncedKnob->setVisible(false);
    }
}
} // namespace

HiddenPanel::HiddenPanel(juce::AudioProcessorValueTreeState& tree, juce::Slider* lfoSpeed, juce::Slider* lfoSyncSpeed,
                         juce::Slider* rndSpeed, juce::Slider* rndSyncSpeed)
    : apvts(tree), lfoSpeedKnob(lfoSpeed), lfoSyncSpeedKnob(lfoSyncSpeed), rndSpeedKnob(rndSpeed),
      rndSyncSpeedKnob(rndSyncSpeed)
{
    closeLook.colour = accent;
    // Only hides the panel: its attachments stay alive, so the controls keep following their
    // parameters.
    closeButton.onClick = [this] { setVisible(false); };
    closeButton.setLookAndFeel(&closeLook);
    closeButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible(closeButton);

    levelLook.setColour(juce::Slider::trackColourId, accent);
    levelLook.setColour(juce::Slider::thumbColourId, accent);
    levelLook.lineThickness = 2;

    setupSlider(inputLevel, juce::Slider::LinearVertical, 0.0f, 1.0f, 0.01f, 1.0f, &levelLook);
    setupSlider(outputLevel, juce::Slider::LinearVertical, 0.0f, 1.0f, 0.01f, 1.0f, &levelLook);

    knobLook.knobImage =
        juce::Drawable::createFromImageData(assets::smallKnobSvg, static_cast<size_t>(assets::smallKnobSvgSize));

    setupSlider(toneFreq, juce::Slider::RotaryHorizontalVerticalDrag, 0.0f, 1.0f, 0.01f, 0.0f, &knobLook);
    setupSlider(toneQ, juce::Slider::RotaryHorizontalVerticalDrag, 0.0f, 1.0f, 0.01f, 0.0f, &knobLook);

    // Bound after the set-up, so the parameter's range, value and text conversion take over.
    inputLevelAttachment = std::make_unique<SliderAttachment>(apvts, ParameterIds::INPUTLevel, inputLevel);
    outputLevelAttachment = std::make_unique<SliderAttachment>(apvts, ParameterIds::OUTPUTLevel, outputLevel);
    toneFreqAttachment = std::make_unique<SliderAttachment>(apvts, ParameterIds::TONEFreq, toneFreq);
    toneQAttachment = std::make_unique<SliderAttachment>(apvts, ParameterIds::TONEQ, toneQ);
    // Creating the attachment already pushes the parameter's state into the switch, but onClick is
    // still empty here. Construction therefore leaves the speed knobs' visibility alone, and
    // setting it initially takes a call to the two update methods.
    lfoSyncAttachment = std::make_unique<ButtonAttachment>(apvts, ParameterIds::LFOSync, lfoSync);
    rndSyncAttachment = std::make_unique<ButtonAttachment>(apvts, ParameterIds::RNDSync, rndSync);
    rndBounceAttachment = std::make_unique<ButtonAttachment>(apvts, ParameterIds::RNDBounce, rndBounce);
    tonePreAttachment = std::make_unique<ButtonAttachment>(apvts, ParameterIds::TONEPre, tonePre);
    toneDryAttachment = std::make_unique<ButtonAttachment>(apvts, ParameterIds::TONEDry, toneDry);

    toggleLook.colour = accent;
    toggleLook.thickness = 2.5f;

    for (auto* toggle : {&lfoSync, &rndSync, &rndBounce, &tonePre, &toneDry})
    {
        toggle->setLookAndFeel(&toggleLook);
        toggle->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible(*toggle);
    }

    // The attachment pushes every parameter change into its switch with a synchronous click
    // notification, so these also follow host automation, with the panel hidden too.
    lfoSync.onClick = [this] { updateLfoSpeedVisibility(); };
    rndSync.onClick = [this] { updateRndSpeedVisibility(); };
}

HiddenPanel::~HiddenPanel()
{
    // The button attachments are declared before their switches; every binding is released
    // before the control it binds.
    inputLevelAttachment.reset();
    outputLevelAttachment.reset();
    toneFreqAttachment.reset();
    toneQAttachment.reset();
    // Members are destroyed in reverse order of declaration, so without these resets the switches
    // would die first and each attachment would then unregister from a dead button.
    lfoSyncAttachment.reset();
    rndSyncAttachment.reset();
    rndBounceAttachment.reset();
    tonePreAttachment.reset();
    toneDryAttachment.reset();
}

void HiddenPanel::setupSlider(juce::Slider& slider, juce::Slider::SliderStyle style, float minimum, float maximum,
                              float interval, float value, juce::LookAndFeel* look)
{
    slider.setSliderStyle(style);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 50, 20);
    slider.setRange(minimum, maximum, interval);
    slider.setValue(value, juce::sendNotificationAsync);
    // The slider keeps a plain pointer to the look, so the look has to outlive it; the class
    // declares its looks ahead of its controls for that.
    slider.setLookAndFeel(look);
    slider.setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    addAndMakeVisible(slider);
}

void HiddenPanel::updateLfoSpeedVisibility()
{
    // Reads the switch, not the parameter, so the result is right once the attachment has updated
    // the switch.
    showOneOf(lfoSync.getToggleState(), lfoSpeedKnob, lfoSyncSpeedKnob);
}

void HiddenPanel::updateRndSpeedVisibility()
{
    showOneOf(rndSync.getToggleState(), rndSpeedKnob, rndSyncSpeedKnob);
}

void HiddenPanel::paint(juce::Graphics& g)
{
    background =
        juce::Drawable::createFromImageData(assets::hiddenPanelSvg, static_cast<size_t>(assets::hiddenPanelSvgSize));
    // With no drawable the background is left out; the child controls still paint.
    if (background == nullptr)
        return;

    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // An empty panel has no area to fit to, so the transform is skipped. Otherwise width and
    // height scale independently, without keeping the artwork's proportions.
    if (w > 0.0f && h > 0.0f)
        background->setTransformToFit({0.0f, 0.0f, w, h}, juce::RectanglePlacement::stretchToFit);
    background->draw(g, 1.0f);
}

void HiddenPanel::resized()
{
    // Follows the panel's width: at 400 the button spans x 189 to 214. The other controls sit at
    // fixed pixels, so resizing the panel stretches the artwork but does not move them with it.
    closeButton.setBounds(getWidth() / 2 - 11, 15, 25, 11);
    inputLevel.setBounds(50, 68, 18, 99);
    outputLevel.setBounds(90, 68, 18, 99);
    toneFreq.setBounds(165, 66, 36, 36);
    toneQ.setBounds(165, 133, 36, 36);
    // The switches are 14 high at a pitch of 19, which leaves 5 pixels between rows: 69 to 83,
    // then 88.
    lfoSync.setBounds(326, 69, 36, 14);
    rndSync.setBounds(326, 88, 36, 14);
    rndBounce.setBounds(326, 107, 36, 14);
    tonePre.setBounds(326, 126, 36, 14);
    toneDry.setBounds(326, 145, 36, 14);
}
