#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quilva::gui
{
/** Draws a rotary slider as its knob artwork, turned about the slider's centre with the value. */
class DrawableKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DrawableKnobLookAndFeel();
    ~DrawableKnobLookAndFeel() override;

    void drawRotarySlider(juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Font getSliderPopupFont(juce::Slider&) override;
    int getSliderPopupPlacement(juce::Slider&) override;

    /** The knob artwork in its own units, pointer straight up, as large as the knob; set by the owner. */
    std::unique_ptr<juce::Drawable> knobImage;
    /** Angle (radians) subtracted from the scaled position: the lowest value points 135 degrees left. */
    float rotaryStart = 2.3561945f;
    /** Angle (radians) swept over the whole value range. */
    float rotaryRange = 4.712389f;
    /** Font of the value bubble. */
    juce::Font popupFont;
};
} // namespace quilva::gui
