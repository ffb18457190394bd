#include "SliderLookAndFeel.h"

#include "Palette.h"

#include <algorithm>

namespace quilva::gui
{
SliderLookAndFeel::SliderLookAndFeel() = default;

SliderLookAndFeel::~SliderLookAndFeel() = default;

void SliderLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int, int width, int, float sliderPos, float,
                                         float maxSliderPos, const juce::Slider::SliderStyle, juce::Slider& slider)
{
    constexpr auto pi = juce::MathConstants<float>::pi;

    // The drawing always has the vertical form and is laid out on the slider's own size.
    const auto W = (float)slider.getWidth();
    const auto H = (float)slider.getHeight();
    const auto t = (float)lineThickness;
    const auto r = (float)getSliderThumbRadius(slider);
    const auto c = (float)(slider.getWidth() / 2);
    const float capRadius = c - t / 2.0f;

    g.setColour(slider.findColour(juce::Slider::trackColourId, false));
    g.drawLine(t / 2.0f, c, t / 2.0f, H - c, t);
    g.drawLine(W - t / 2.0f, c, W - t / 2.0f, H - c, t);
    g.drawLine(t / 2.0f, 0.35f * H, W - t / 2.0f, 0.35f * H, t);

    // Right half-circles turned into the upper and the lower half.
    juce::Path caps;
    caps.addCentredArc(c, c, capRadius, capRadius, pi * 1.5f, pi, 0.0f, true);
    caps.addCentredArc(c, H - c, capRadius, capRadius, pi * 0.5f, pi, 0.0f, true);
    g.strokePath(caps, juce::PathStrokeType(t));

    g.setColour(slider.findColour(juce::Slider::thumbColourId, false));
    // maxSliderPos is the track's bottom for a range starting at 0, so the thumb runs from
    // just above the bottom cap (value 0) to just below the top cap (value 1).
    const float thumbY = t + (H - r - 2.0f * t) * (sliderPos / maxSliderPos) + t / 8.0f;
    g.fillEllipse((float)x + (float)width / 2.0f - r, thumbY - r, 2.0f * r, 2.0f * r);

    if (slider.isMouseOver() || slider.isMouseButtonDown())
    {
        juce::Path capsule;
        capsule.addEllipse(0.0f, 0.0f, W, W);
        capsule.addEllipse(0.0f, H - W, W, W);
        capsule.addRectangle(0.0f, c, W, std::max(H - 2.0f * c, 0.0f));
        g.setColour(palette::hoverHighlight);
        g.fillPath(capsule);
    }
}

int SliderLookAndFeel::getSliderThumbRadius(juce::Slider& slider)
{
    return (int)((float)slider.getWidth() * 0.5f) - lineThickness;
}
} // namespace quilva::gui
