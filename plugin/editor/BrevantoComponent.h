#pragma once

#include "editor/HiddenPanel.h"
#include "gui/DrawableKnobLookAndFeel.h"
#include "gui/InfoPanel.h"
#include "gui/InfoPanelLookAndFeel.h"
#include "gui/LogoButtonLookAndFeel.h"
#include "gui/MeterLED.h"
#include "gui/Palette.h"
#include "gui/VButtonLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class BrevantoAudioProcessor;

/// The whole interface, always laid out at 1024 x 432 (the editor scales it): sixteen knobs,
/// four meter lamps, the fold-out panel and the about overlay.
///
/// Members are declared so that every look-and-feel outlives the controls that use it, every
/// binding goes before its knob, and the fold-out panel before the four knobs it points to.
class BrevantoComponent : public juce::Component, public juce::Timer
{
public:
    explicit BrevantoComponent(BrevantoAudioProcessor& processor);
    ~BrevantoComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /// Every 33 ms: the lamps follow the processor's meter values.
    void timerCallback() override;

    /// Nunito Bold from the embedded font file; each call makes its own typeface.
    static juce::Font makeInfoFont(float height, float kerning);

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    BrevantoAudioProcessor& audioProcessor;

    juce::Colour accent = quilva::gui::palette::accent;
    /// Unlit colour of the lamps.
    juce::Colour dark = quilva::gui::palette::darkGrey;
    /// Lit colour of the lamps.
    juce::Colour red = quilva::gui::palette::red;

    /// The fourteen 90-pixel knobs.
    quilva::gui::DrawableKnobLookAndFeel knobLook;
    /// The two 144-pixel knobs.
    quilva::gui::DrawableKnobLookAndFeel bigKnobLook;
    quilva::gui::VButtonLookAndFeel openPanelLook{true};
    quilva::gui::LogoButtonLookAndFeel logoLook;

    /// Opens the fold-out panel.
    juce::TextButton openPanelButton;
    /// Opens the about overlay.
    juce::TextButton logoButton;

    juce::Slider lfoSpeedKnob;
    juce::Slider lfoSyncSpeedKnob;
    juce::Slider lfoShapeKnob;
    juce::Slider lfoPhaseKnob;
    juce::Slider rndSpeedKnob;
    juce::Slider rndSyncSpeedKnob;
    juce::Slider rndShapeKnob;
    juce::Slider rndEnvToKnob;
    juce::Slider envSpeedKnob;
    juce::Slider envSensKnob;
    juce::Slider toneColorKnob;
    juce::Slider toneSlopeKnob;
    juce::Slider modLfoKnob;
    juce::Slider modRndKnob;
    juce::Slider mainMixKnob;
    juce::Slider mainLagKnob;

    std::unique_ptr<SliderAttachment> lfoSpeedAttachment;
    std::unique_ptr<SliderAttachment> lfoSyncSpeedAttachment;
    std::unique_ptr<SliderAttachment> lfoShapeAttachment;
    std::unique_ptr<SliderAttachment> lfoPhaseAttachment;
    std::unique_ptr<SliderAttachment> rndSpeedAttachment;
    std::unique_ptr<SliderAttachment> rndSyncSpeedAttachment;
    std::unique_ptr<SliderAttachment> rndShapeAttachment;
    std::unique_ptr<SliderAttachment> rndEnvToAttachment;
    std::unique_ptr<SliderAttachment> envSpeedAttachment;
    std::unique_ptr<SliderAttachment> envSensAttachment;
    std::unique_ptr<SliderAttachment> toneColorAttachment;
    std::unique_ptr<SliderAttachment> toneSlopeAttachment;
    std::unique_ptr<SliderAttachment> modLfoAttachment;
    std::unique_ptr<SliderAttachment> modRndAttachment;
    std::unique_ptr<SliderAttachment> mainMixAttachment;
    std::unique_ptr<SliderAttachment> mainLagAttachment;

    std::unique_ptr<juce::Drawable> background;

    quilva::gui::MeterLED lfoLed;
    quilva::gui::MeterLED rndLed;
    quilva::gui::MeterLED envLed;
    quilva::gui::MeterLED inputLed;

    HiddenPanel hiddenPanel;

    quilva::gui::InfoPanelLookAndFeel infoLook;
    quilva::gui::InfoPanel infoPanel;

private:
    void setupKnob(juce::Slider& knob, float minimum, float maximum, float interval, float value,
                   juce::LookAndFeel* look);
    void setupLed(quilva::gui::MeterLED& led);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrevantoComponent)
};
