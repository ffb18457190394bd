#include "LogoButtonLookAndFeel.h"

namespace quilva::gui
{
LogoButtonLookAndFeel::LogoButtonLookAndFeel() = default;

LogoButtonLookAndFeel::~LogoButtonLookAndFeel() = default;

void LogoButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                                 bool)
{
    const bool pressed = button.isMouseButtonDown();
    const bool hovered = button.isMouseOver();

    const auto W = (float)button.getWidth();
    const auto H = (float)button.getHeight();

    // Left in place for the rest of the button's painting; the framework restores the context after it.
    if (pressed)
        g.addTransform(juce::AffineTransform::scale(0.9f, 0.9f, W * 0.5f, H * 0.5f));

    if (logo == nullptr || logoHover == nullptr)
        return;

    logo->draw(g, 1.0f, juce::AffineTransform());

    if (hovered && !pressed)
        logoHover->draw(g, 0.2f, juce::AffineTransform());
}
} // namespace quilva::gui
