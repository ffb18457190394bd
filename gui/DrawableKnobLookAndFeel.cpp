#include "DrawableKnobLookAndFeel.h"

#include "FontCompat.h"
#include "Palette.h"

namespace quilva::gui
{
DrawableKnobLookAndFeel::DrawableKnobLookAndFeel() : popupFont(makeFont({}, 14.0f, 0)) {}

DrawableKnobLookAndFeel::~DrawableKnobLookAndFeel() = default;

void DrawableKnobLookAndFeel::drawRotarySlider(juce::Graphics& g, int, int, int width, int height,
                                               float sliderPosProportional, float, float, juce::Slider& slider)
{
    // The slider's own rotary parameters are ignored on purpose: the artwork's travel is fixed here.
    const auto w = (float)width;
    const auto h = (float)height;

    if (knobImage != nullptr)
    {
        const float angle = sliderPosProportional * rotaryRange - rotaryStart;
        // Replaces the previous paint's rotation; the artwork is drawn at its natural size.
        knobImage->setTransform(juce::AffineTransform::rotation(angle, w * 0.5f, h * 0.5f));
        knobImage->draw(g, 1.0f, juce::AffineTransform());
    }

    if (slider.isMouseOver() || slider.isMouseButtonDown())
    {
        g.setColour(palette::hoverHighlight);
        g.fillEllipse(0.0f, 0.0f, w, h);
    }
}

juce::Font DrawableKnobLookAndFeel::getSliderPopupFont(juce::Slider&)
{
    return popupFont;
}

int DrawableKnobLookAndFeel::getSliderPopupPlacement(juce::Slider&)
{
    // Beside the knob, never above or below it.
    return juce::BubbleComponent::left | juce::BubbleComponent::right;
}
} // namespace quilva::gui
