#pragma once

#include "gui/InvisibleButtonLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quilva::gui
{
/// The about overlay: darkens what lies beneath, shows the about artwork at half size in the
/// middle and five lines of text in three corners. A click outside the labels closes it, through an
/// invisible button beneath them that fills the overlay.
class InfoPanel : public juce::Component, public juce::ChangeListener
{
public:
    InfoPanel();
    ~InfoPanel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    /// Gives the label the text colour and font and adds it above the close button.
    void addLabel(juce::Label& label, juce::Font* labelFont);

    InvisibleButtonLookAndFeel closeLook;
    juce::Colour textColour{0xFFA3A3A3};
    /// Fills the overlay, beneath the labels.
    juce::TextButton closeButton;

    juce::Label websiteLabel;
    juce::Label emailLabel;
    juce::Label nameLabel;
    juce::Label versionLabel;
    juce::Label buildLabel;

    /// The about artwork, set by the owner.
    std::unique_ptr<juce::Drawable> background;
    /// The labels' font, set by the owner before the first layout.
    std::unique_ptr<juce::Font> font;

private:
    /// A right-aligned label ends 8 pixels left of x; every label's box is twice its text's width.
    void placeLabel(int x, int y, int height, juce::Label& label, juce::Font* labelFont, int alignRight);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InfoPanel)
};
} // namespace quilva::gui
