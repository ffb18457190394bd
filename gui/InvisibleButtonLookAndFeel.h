#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quilva::gui
{
/** Draws no button background at all: the button stays invisible but still takes clicks. */
class InvisibleButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    InvisibleButtonLookAndFeel();
    ~InvisibleButtonLookAndFeel() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace quilva::gui
