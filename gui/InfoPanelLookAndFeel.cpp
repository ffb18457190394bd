/*
 * Paints a label in three layers: background, a single line of text, then the outline. Text is
 * skipped while the label is being edited.
 */
#include "InfoPanelLookAndFeel.h"

namespace quilva::gui
{
InfoPanelLookAndFeel::InfoPanelLookAndFeel() = default;

InfoPanelLookAndFeel::~InfoPanelLookAndFeel() = default;

void InfoPanelLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId, false));

    if (!label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const juce::Font font(getLabelFont(label));

        // A disabled label gets half the alpha for both its text and its outline.
        g.setColour(label.findColour(juce::Label::textColourId, false).withMultipliedAlpha(alpha));
        g.setFont(font);

        const auto textArea = getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());

        // The framework draws fitted text here, which wraps, squeezes or shortens a long line.
        g.drawText(label.getText(), textArea.toFloat(), label.getJustificationType(), false);

        g.setColour(label.findColour(juce::Label::outlineColourId, false).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId, false));
    }

    // Uses the colour last set above, so the outline colour must be chosen after the text has been
    // drawn.
    g.drawRect(label.getLocalBounds());
}
} // namespace quilva::gui
