/*
 * Lays out and paints an overlay that hides itself when clicked. Label positions come from
 * measured text, so the texts and the font must be set before resized() runs, and a later change
 * needs another layout.
 */
#include "gui/InfoPanel.h"

#include "gui/FontCompat.h"

#include <cmath>

namespace quilva::gui
{
InfoPanel::InfoPanel()
{
    closeButton.onClick = [this] { setVisible(false); };
    // closeLook is declared before closeButton and so is destroyed after it; keep that order, as
    // the button refers to it.
    closeButton.setLookAndFeel(&closeLook);
    addAndMakeVisible(closeButton);
}

InfoPanel::~InfoPanel() = default;

void InfoPanel::changeListenerCallback(juce::ChangeBroadcaster*) {}

void InfoPanel::addLabel(juce::Label& label, juce::Font* labelFont)
{
    label.setColour(juce::Label::textColourId, textColour);
    // labelFont must not be null. resized() measures with font, so a different one here would
    // misplace the label.
    label.setFont(*labelFont);
    addAndMakeVisible(label);
}

void InfoPanel::placeLabel(int x, int y, int height, juce::Label& label, juce::Font* labelFont, int alignRight)
{
    const int w = static_cast<int>(std::ceil(stringWidth(*labelFont, label.getText())));
    // With x = 380 and w = 60 the label starts at 312.
    if (alignRight == 1)
        x = x - 8 - w;
    label.setBounds(x, y, 2 * w, height);
}

void InfoPanel::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    closeButton.setBounds(0, 0, width, height);

    // Without a font there is nothing to measure the labels with.
    if (font == nullptr)
        return;

    const int lh = static_cast<int>(font->getHeight());
    // A font height of 14 gives m = 26: the top rows start at 12 and 26, the bottom rows 40 and 26
    // above the lower edge.
    const int m = 2 * lh - 2;
    placeLabel(m, m - lh, lh, nameLabel, font.get(), 0);
    placeLabel(width - m, m - lh, lh, websiteLabel, font.get(), 1);
    placeLabel(width - m, m, lh, emailLabel, font.get(), 1);
    placeLabel(width - m, height - m, lh, buildLabel, font.get(), 1);
    placeLabel(width - m, height - m - lh, lh, versionLabel, font.get(), 1);
}

void InfoPanel::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0xE6)));

    if (background == nullptr)
        return;

    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const auto own = background->getBounds().toFloat();
    // getBounds() ignores the transform set below, so repeated paints don't shrink the artwork
    // further.
    const float hw = own.getWidth() * 0.5f;
    const float hh = own.getHeight() * 0.5f;
    const float x = (w - hw) * 0.5f;
    const float y = (h - hh) * 0.5f;
    background->setTransformToFit({x, y, hw, hh}, juce::RectanglePlacement::stretchToFit);
    background->draw(g, 0.333f);
}
} // namespace quilva::gui
