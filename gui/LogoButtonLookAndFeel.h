#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quilva::gui
{
/** Draws a button as the logo artwork, lightened by a white copy on hover and shrunk while held. */
class LogoButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LogoButtonLookAndFeel();
    ~LogoButtonLookAndFeel() override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The logo in its own units, origin at the button's top left. */
    std::unique_ptr<juce::Drawable> logo;
    /** The same logo in white, drawn over the plain one on hover. */
    std::unique_ptr<juce::Drawable> logoHover;
};
} // namespace quilva::gui
