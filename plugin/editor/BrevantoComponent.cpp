/*
 * Builds the editor's knobs, LEDs, buttons and two overlay panels, and keeps them in step with the
 * processor. One table drives the knobs: the constructor walks it once to style them and again to
 * bind them to parameters, and resized walks it for their positions. Data flows back through a
 * timer, which copies the processor's atomic meter values into the LEDs. Both panels start hidden
 * and are shown by their buttons.
 */
#include "editor/BrevantoComponent.h"

#include "brevanto_assets.h"
#include "gui/FontCompat.h"
#include "processor/BrevantoAudioProcessor.h"
#include "processor/ParameterIds.h"
#include "processor/PluginIdentity.h"

#include <algorithm>

namespace
{
// Gives null when the data cannot be read as an image, so a user of the result has to allow for
// that, as paint does.
std::unique_ptr<juce::Drawable> parse(const unsigned char* data, int size)
{
    return juce::Drawable::createFromImageData(data, static_cast<size_t>(size));
}

// The sixteen knobs, in the order in which they are set up, bound, added and laid out.
struct KnobEntry
{
    // Pointers to members let a static table name knobs and attachments before any editor exists;
    // this->* applies them to the instance at hand.
    juce::Slider BrevantoComponent::*knob;
    std::unique_ptr<BrevantoComponent::SliderAttachment> BrevantoComponent::*attachment;
    const char* parameterId;
    bool big;
    int x, y, w, h;
};

using C = BrevantoComponent;
// Each speed knob shares its bounds with its sync counterpart, such as 35, 53, 90, 90 for the LFO
// pair, so just one of the two should be visible at a time. The row order is also the order in
// which the knobs become children, and so their stacking order.
const KnobEntry knobTable[] = {
    {&C::lfoSpeedKnob, &C::lfoSpeedAttachment, ParameterIds::LFOSpeed, false, 35, 53, 90, 90},
    {&C::lfoSyncSpeedKnob, &C::lfoSyncSpeedAttachment, ParameterIds::LFOSyncSpeed, false, 35, 53, 90, 90},
    {&C::lfoShapeKnob, &C::lfoShapeAttachment, ParameterIds::LFOShape, false, 35, 180, 90, 90},
    {&C::lfoPhaseKnob, &C::lfoPhaseAttachment, ParameterIds::LFOPhase, false, 35, 307, 90, 90},
    {&C::rndSpeedKnob, &C::rndSpeedAttachment, ParameterIds::RNDSpeed, false, 192, 53, 90, 90},
    {&C::rndSyncSpeedKnob, &C::rndSyncSpeedAttachment, ParameterIds::RNDSyncSpeed, false, 192, 53, 90, 90},
    {&C::rndShapeKnob, &C::rndShapeAttachment, ParameterIds::RNDShape, false, 192, 180, 90, 90},
    {&C::rndEnvToKnob, &C::rndEnvToAttachment, ParameterIds::RNDEnvTo, false, 192, 307, 90, 90},
    {&C::envSpeedKnob, &C::envSpeedAttachment, ParameterIds::ENVSpeed, false, 350, 53, 90, 90},
    {&C::envSensKnob, &C::envSensAttachment, ParameterIds::ENVSens, false, 350, 180, 90, 90},
    {&C::toneColorKnob, &C::toneColorAttachment, ParameterIds::TONEColor, false, 508, 53, 90, 90},
    {&C::toneSlopeKnob, &C::toneSlopeAttachment, ParameterIds::TONESlope, false, 508, 180, 90, 90},
    {&C::modLfoKnob, &C::modLfoAttachment, ParameterIds::MODLfo, false, 350, 320, 90, 90},
    {&C::modRndKnob, &C::modRndAttachment, ParameterIds::MODRnd, false, 508, 320, 90, 90},
    {&C::mainMixKnob, &C::mainMixAttachment, ParameterIds::MAINMix, true, 668, 70, 144, 144},
    {&C::mainLagKnob, &C::mainLagAttachment, ParameterIds::MAINLag, true, 847, 70, 144, 144},
};

float unitRange(float level)
{
    return std::min(std::max(level, 0.0f), 1.0f);
}
} // namespace

// hiddenPanel is given the addresses of the two speed pairs, so these knobs must remain members at
// a fixed place for as long as the panel uses them.
BrevantoComponent::BrevantoComponent(BrevantoAudioProcessor& processor)
    : audioProcessor(processor),
      hiddenPanel(processor.apvts, &lfoSpeedKnob, &lfoSyncSpeedKnob, &rndSpeedKnob, &rndSyncSpeedKnob)
{
    knobLook.knobImage = parse(assets::knobSvg, assets::knobSvgSize);
    bigKnobLook.knobImage = parse(assets::bigKnobSvg, assets::bigKnobSvgSize);

    for (const auto& k : knobTable)
        setupKnob(this->*k.knob, 0.0f, 1.0f, 0.01f, 0.0f, k.big ? &bigKnobLook : &knobLook);

    // The knobs have no text box, so these two show their value in a bubble while dragged, but not
    // on hover. Passing this as the parent keeps the bubble inside the editor instead of in a
    // desktop window of its own.
    lfoSyncSpeedKnob.setPopupDisplayEnabled(true, false, this, 2000);
    rndSyncSpeedKnob.setPopupDisplayEnabled(true, false, this, 2000);

    // Bound after the set-up, so the parameter's range, value and text conversion take over.
    for (const auto& k : knobTable)
        this->*k.attachment = std::make_unique<SliderAttachment>(audioProcessor.apvts, k.parameterId, this->*k.knob);

    setupLed(lfoLed);
    setupLed(rndLed);
    setupLed(envLed);
    setupLed(inputLed);

    // A period of 33 ms refreshes the LEDs about 30 times a second. The callback runs on the
    // message thread, as painting does.
    startTimer(33);

    openPanelLook.colour = accent;
    openPanelButton.onClick = [this] { hiddenPanel.setVisible(true); };
    openPanelButton.setLookAndFeel(&openPanelLook);
    openPanelButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible(openPanelButton);

    hiddenPanel.setVisible(false);
    // addChildComponent leaves the visibility alone, whereas addAndMakeVisible would open the
    // panel at once.
    addChildComponent(hiddenPanel);

    logoLook.logo = parse(assets::logoSvg, assets::logoSvgSize);
    logoLook.logoHover = parse(assets::logoHoverSvg, assets::logoHoverSvgSize);
    logoButton.onClick = [this] { infoPanel.setVisible(true); };
    logoButton.setLookAndFeel(&logoLook);
    logoButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible(logoButton);

    infoPanel.websiteLabel.setText(PluginIdentity::vendorWebsite, juce::dontSendNotification);
    infoPanel.emailLabel.setText(PluginIdentity::vendorEmail, juce::dontSendNotification);
    infoPanel.nameLabel.setText(PluginIdentity::name, juce::dontSendNotification);
    infoPanel.versionLabel.setText(PluginIdentity::version, juce::dontSendNotification);
    infoPanel.buildLabel.setText(PluginIdentity::buildId, juce::dontSendNotification);
    // The font has to exist before the addLabel calls, which receive its raw pointer; infoPanel
    // keeps the ownership.
    infoPanel.font = std::make_unique<juce::Font>(makeInfoFont(19.0f, 0.04f));
    infoPanel.addLabel(infoPanel.websiteLabel, infoPanel.font.get());
    infoPanel.addLabel(infoPanel.emailLabel, infoPanel.font.get());
    infoPanel.addLabel(infoPanel.nameLabel, infoPanel.font.get());
    infoPanel.addLabel(infoPanel.buildLabel, infoPanel.font.get());
    infoPanel.addLabel(infoPanel.versionLabel, infoPanel.font.get());
    infoPanel.background = parse(assets::aboutSvg, assets::aboutSvgSize);
    infoPanel.setLookAndFeel(&infoLook);
    infoPanel.setVisible(false);
    // Added after the other children, so it lies in front of them and, at 1024 x 432, covers the
    // whole layout when shown.
    addChildComponent(infoPanel);

    background = parse(assets::backgroundSvg, assets::backgroundSvgSize);
}

BrevantoComponent::~BrevantoComponent() = default;

void BrevantoComponent::setupKnob(juce::Slider& knob, float minimum, float maximum, float interval, float value,
                                  juce::LookAndFeel* look)
{
    knob.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, true, 50, 20);
    knob.setRange(minimum, maximum, interval);
    // This must run while the knob is still unbound: with an attachment in place, a changed value
    // would be passed on to the parameter.
    knob.setValue(value, juce::sendNotificationAsync);
    // The knob does not own the look, which has to outlive its use here.
    knob.setLookAndFeel(look);
    knob.setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    addAndMakeVisible(knob);
}

void BrevantoComponent::setupLed(quilva::gui::MeterLED& led)
{
    led.offColour = dark;
    led.onColour = red;
    led.ringColour = accent;
    led.ringThickness = 5.0f;
    addAndMakeVisible(led);
}

juce::Font BrevantoComponent::makeInfoFont(float height, float kerning)
{
    // The typeface is built from the embedded font data, so the text does not depend on which
    // fonts the system has installed.
    auto typeface =
        juce::Typeface::createSystemTypefaceFor(assets::labelFontTtf, static_cast<size_t>(assets::labelFontTtfSize));
    return quilva::gui::makeFont(typeface, height, kerning);
}

void BrevantoComponent::paint(juce::Graphics& g)
{
    if (background == nullptr)
        return;
    // The 1024 x 437 drawing is squeezed, not clipped, into the 432-pixel layout.
    background->setTransformToFit({0.0f, 0.0f, 1024.0f, 432.0f}, juce::RectanglePlacement::stretchToFit);
    background->draw(g, 1.0f);
}

// All positions are absolute pixels in a 1024 x 432 layout; nothing here scales with the
// component's actual size.
void BrevantoComponent::resized()
{
    for (const auto& k : knobTable)
        (this->*k.knob).setBounds(k.x, k.y, k.w, k.h);

    lfoLed.setBounds(35, 14, 15, 15);
    rndLed.setBounds(189, 14, 15, 15);
    envLed.setBounds(348, 14, 15, 15);
    inputLed.setBounds(656, 14, 15, 15);

    openPanelButton.setBounds(814, 403, 25, 11);
    hiddenPanel.setBounds(630, 226, 394, 206);
    logoButton.setBounds(988, 12, 25, 20);
    infoPanel.setBounds(0, 0, 1024, 432);

    // The paired speed knobs have just been given identical bounds, so the panel is asked to
    // settle which one of each pair shows.
    hiddenPanel.updateLfoSpeedVisibility();
    hiddenPanel.updateRndSpeedVisibility();
}

void BrevantoComponent::timerCallback()
{
    // Relaxed loads are enough because each meter is used alone: a value is never torn, but the
    // four may come from different moments of the audio processing.
    const float lfo = audioProcessor.meterLfo.load(std::memory_order_relaxed);
    const float rnd = audioProcessor.meterRnd.load(std::memory_order_relaxed);
    const float env = audioProcessor.meterEnv.load(std::memory_order_relaxed);
    const float input = audioProcessor.meterInput.load(std::memory_order_relaxed);

    // The LFO and random meters are treated as bipolar and mapped to 0..1: -1 gives 0, 0 gives 0.5
    // and 1 gives 1. The envelope and input levels are used directly, and anything above 1 shows
    // as full.
    lfoLed.level = unitRange((lfo + 1.0f) * 0.5f);
    rndLed.level = unitRange((rnd + 1.0f) * 0.5f);
    envLed.level = unitRange(env);
    inputLed.level = unitRange(input);

    // Setting level is a plain assignment, so each LED is asked to redraw explicitly.
    lfoLed.repaint();
    rndLed.repaint();
    envLed.repaint();
    inputLed.repaint();
}
