#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quilva::gui
{
/** Draws a vertical level fader: a capsule outline with a tick mark and a round thumb. */
class SliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SliderLookAndFeel();
    ~SliderLookAndFeel() override;

    void drawLinearSlider(juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius(juce::Slider&) override;

    /** Stroke width of the outline and the mark; also taken off the thumb radius. */
    int lineThickness = 1;
};
} // namespace quilva::gui
