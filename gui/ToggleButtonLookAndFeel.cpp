/*
 * Draws the switch straight from the button's size, mouse state and tick state, ignoring the
 * passed rectangle and flags. The colour and stroke are read at each paint, so the owner sets them
 * beforehand.
 */
#include "ToggleButtonLookAndFeel.h"

#include "Palette.h"

#include <algorithm>

namespace quilva::gui
{
ToggleButtonLookAndFeel::ToggleButtonLookAndFeel() = default;

ToggleButtonLookAndFeel::~ToggleButtonLookAndFeel() = default;

void ToggleButtonLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& button, float, float, float, float,
                                          bool ticked, bool, bool, bool)
{
    // Hover and press come from the button itself, not from the framework's flags.
    const bool pressed = button.isMouseButtonDown();
    const bool hovered = button.isMouseOver();

    const auto W = (float)button.getWidth();
    const auto H = (float)button.getHeight();
    const float t = thickness;
    // While held, disc and ring both move toward the middle.
    const float d = pressed ? (float)(button.getWidth() / 2) - H + t / 2.0f : 0.0f;

    g.setColour(colour);

    if (ticked)
    {
        // The ring is inset by half its stroke to stay within the height. For a held 60 by 20
        // button with stroke 1, d is 30 - 20 + 0.5 = 10.5, so the ring's path starts at 11 and the
        // disc at 29.5, just overlapping in the middle.
        g.drawEllipse(t / 2.0f + d, t / 2.0f, H - t, H - t, t);
        g.fillEllipse(W - H - d, 0.0f, H, H);
    }
    else
    {
        g.fillEllipse(d, 0.0f, H, H);
        g.drawEllipse(W - H + t / 2.0f - d, t / 2.0f, H - t, H - t, t);
    }

    if (hovered && !pressed)
    {
        const auto halfHeight = (float)(button.getHeight() / 2);
        juce::Path pill;
        pill.addEllipse(0.0f, 0.0f, H, H);
        pill.addEllipse(W - H, 0.0f, H, H);
        pill.addRectangle(halfHeight, 0.0f, std::max(W - 2.0f * halfHeight, 0.0f), H);
        g.setColour(palette::hoverHighlight);
        // One fill of the joined shapes tints their overlaps once.
        g.fillPath(pill);
    }
}
} // namespace quilva::gui
