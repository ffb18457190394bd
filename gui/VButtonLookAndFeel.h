#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quilva::gui
{
/** Draws a button as a chevron, "^" or "V", that shrinks a little while held. */
class VButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit VButtonLookAndFeel(bool pointsUp);
    ~VButtonLookAndFeel() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** "^" when true, "V" when false. */
    bool pointsUp;
    /** Stroke width of the chevron. */
    float thickness = 4.0f;
    /** Colour of the chevron; the button's own background colour is not used. */
    juce::Colour colour;
};
} // namespace quilva::gui
