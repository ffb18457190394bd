/*
 * Strokes a three-point chevron fitted to the button's size, in the direction fixed at
 * construction unless pointsUp is changed. Mouse state is read from the button at paint time and
 * decides between the inset and the highlight.
 */
#include "VButtonLookAndFeel.h"

#include "Palette.h"

namespace quilva::gui
{
VButtonLookAndFeel::VButtonLookAndFeel(bool shouldPointUp) : pointsUp(shouldPointUp) {}

VButtonLookAndFeel::~VButtonLookAndFeel() = default;

void VButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const bool pressed = button.isMouseButtonDown();
    const bool hovered = button.isMouseOver();

    const auto W = (float)button.getWidth();
    const auto H = (float)button.getHeight();
    const float t = thickness;
    // With a stroke of 4 the inset is 1.4, so in a 20 by 12 button the path shrinks from 2..18 by
    // 2..10 to 3.4..16.6 by 3.4..8.6.
    const float inset = pressed ? 0.35f * t : 0.0f;

    // Half the stroke inside the bounds, so the released chevron just fills the button.
    const float left = t / 2.0f + inset;
    const float apex = W * 0.5f;
    const float right = W - t / 2.0f - inset;
    const float upper = t / 2.0f + inset;
    const float lower = H - t / 2.0f - inset;

    juce::Path chevron;
    if (pointsUp)
    {
        chevron.startNewSubPath(left, lower);
        chevron.lineTo(apex, upper);
        chevron.lineTo(right, lower);
    }
    else
    {
        chevron.startNewSubPath(left, upper);
        chevron.lineTo(apex, lower);
        chevron.lineTo(right, upper);
    }

    // The curved joint keeps the apex within half a stroke of its point; a mitred one would stick
    // out of the button.
    const juce::PathStrokeType stroke(t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour(colour);
    g.strokePath(chevron, stroke);

    if (hovered && !pressed)
    {
        // A second, translucent white stroke lightens the chevron.
        g.setColour(palette::hoverHighlight);
        g.strokePath(chevron, stroke);
    }
}
} // namespace quilva::gui
