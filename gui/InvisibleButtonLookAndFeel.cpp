/*
 * Overrides only the background drawing with an empty body; a button's text would still be painted
 * by the base class.
 */
#include "InvisibleButtonLookAndFeel.h"

namespace quilva::gui
{
InvisibleButtonLookAndFeel::InvisibleButtonLookAndFeel() = default;

InvisibleButtonLookAndFeel::~InvisibleButtonLookAndFeel() = default;

void InvisibleButtonLookAndFeel::drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}
} // namespace quilva::gui
