#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quilva::gui
{
/** Draws an on/off switch as a disc and a ring at the two ends of a pill; the disc sits right when on. */
class ToggleButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ToggleButtonLookAndFeel();
    ~ToggleButtonLookAndFeel() override;

    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                     bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Colour of the disc and the ring. */
    juce::Colour colour;
    /** Stroke width of the ring. */
    float thickness = 1.0f;
};
} // namespace quilva::gui
