#pragma once

#include "gui/DrawableKnobLookAndFeel.h"
#include "gui/Palette.h"
#include "gui/SliderLookAndFeel.h"
#include "gui/ToggleButtonLookAndFeel.h"
#include "gui/VButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/// The fold-out panel: level faders, tone knobs and the five switches. Its two sync switches also
/// decide which knob of the content's two speed pairs shows.
class HiddenPanel : public juce::Component
{
public:
    /// The four knobs belong to the content, which outlives the panel.
    HiddenPanel(juce::AudioProcessorValueTreeState& apvts, juce::Slider* lfoSpeedKnob, juce::Slider* lfoSyncSpeedKnob,
                juce::Slider* rndSpeedKnob, juce::Slider* rndSyncSpeedKnob);
    ~HiddenPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /// Shows the synced LFO knob while LFOSync is on, the free one otherwise.
    void updateLfoSpeedVisibility();
    /// Shows the synced RND knob while RNDSync is on, the free one otherwise.
    void updateRndSpeedVisibility();

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    juce::Colour accent = quilva::gui::palette::accent;
    /// Parsed afresh at every paint.
    std::unique_ptr<juce::Drawable> background;

    quilva::gui::SliderLookAndFeel levelLook;
    quilva::gui::ToggleButtonLookAndFeel toggleLook;
    quilva::gui::DrawableKnobLookAndFeel knobLook;
    quilva::gui::VButtonLookAndFeel closeLook{false};

    /// Hides the panel.
    juce::TextButton closeButton;
    juce::Slider inputLevel;
    juce::Slider outputLevel;
    juce::Slider toneFreq;
    juce::Slider toneQ;

    std::unique_ptr<SliderAttachment> inputLevelAttachment;
    std::unique_ptr<SliderAttachment> outputLevelAttachment;
    std::unique_ptr<SliderAttachment> toneFreqAttachment;
    std::unique_ptr<SliderAttachment> toneQAttachment;
    // Declared before the switches they bind: the destructor releases them first.
    std::unique_ptr<ButtonAttachment> lfoSyncAttachment;
    std::unique_ptr<ButtonAttachment> rndSyncAttachment;
    std::unique_ptr<ButtonAttachment> rndBounceAttachment;
    std::unique_ptr<ButtonAttachment> tonePreAttachment;
    std::unique_ptr<ButtonAttachment> toneDryAttachment;

    juce::AudioProcessorValueTreeState& apvts;

    juce::ToggleButton lfoSync;
    juce::ToggleButton rndSync;
    juce::ToggleButton rndBounce;
    juce::ToggleButton tonePre;
    juce::ToggleButton toneDry;

    juce::Slider* lfoSpeedKnob;
    juce::Slider* lfoSyncSpeedKnob;
    juce::Slider* rndSpeedKnob;
    juce::Slider* rndSyncSpeedKnob;

private:
    void setupSlider(juce::Slider& slider, juce::Slider::SliderStyle style, float minimum, float maximum,
                     float interval, float value, juce::LookAndFeel* look);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HiddenPanel)
};
