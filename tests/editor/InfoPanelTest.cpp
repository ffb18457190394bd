// The about overlay on its own: label placement, hit testing and the half-size artwork.

#include "gui/InfoPanel.h"
#include "MessagePump.h"
#include "editor/BrevantoComponent.h"
#include "gui/FontCompat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Overlay
{
    Overlay()
    {
        panel.websiteLabel.setText("https://example.org", juce::dontSendNotification);
        panel.emailLabel.setText("someone@example.org", juce::dontSendNotification);
        panel.nameLabel.setText("Brevanto - Skarvel", juce::dontSendNotification);
        panel.versionLabel.setText("1.1.0", juce::dontSendNotification);
        panel.buildLabel.setText("", juce::dontSendNotification);
        panel.font = std::make_unique<juce::Font>(BrevantoComponent::makeInfoFont(19.0f, 0.04f));
        for (auto* label :
             {&panel.websiteLabel, &panel.emailLabel, &panel.nameLabel, &panel.buildLabel, &panel.versionLabel})
            panel.addLabel(*label, panel.font.get());
        panel.setBounds(0, 0, 1024, 432);
    }

    int textWidth(const juce::Label& label) const
    {
        return static_cast<int>(std::ceil(quilva::gui::stringWidth(*panel.font, label.getText())));
    }

    quilva::gui::InfoPanel panel;
};
} // namespace

TEST(InfoPanel, PlacesTheLabelsInThreeCorners)
{
    Overlay o;
    auto& p = o.panel;
    EXPECT_EQ(p.closeButton.getBounds(), juce::Rectangle<int>(0, 0, 1024, 432));
    EXPECT_EQ(p.nameLabel.getBounds(), juce::Rectangle<int>(36, 17, 2 * o.textWidth(p.nameLabel), 19));

    struct Row
    {
        juce::Label& label;
        int y;
    };
    const Row right[] = {{p.websiteLabel, 17}, {p.emailLabel, 36}, {p.versionLabel, 377}, {p.buildLabel, 396}};
    for (const auto& r : right)
    {
        SCOPED_TRACE(r.label.getText());
        const int w = o.textWidth(r.label);
        // Twice as wide as the text and starting w left of 980, so every text ends at one x.
        EXPECT_EQ(r.label.getBounds(), juce::Rectangle<int>(980 - w, r.y, 2 * w, 19));
        EXPECT_EQ(r.label.getX() + w, 980);
        EXPECT_EQ(r.label.findColour(juce::Label::textColourId), juce::Colour(0xFFA3A3A3));
    }
    // An empty text has no area, at 980.
    EXPECT_EQ(p.buildLabel.getBounds(), juce::Rectangle<int>(980, 396, 0, 19));
}

TEST(InfoPanel, ClicksOnLabelsDoNotReachTheCloseButtonBeneath)
{
    Overlay o;
    auto& p = o.panel;
    p.setVisible(true);
    for (auto* label : {&p.nameLabel, &p.websiteLabel, &p.emailLabel, &p.versionLabel})
        EXPECT_EQ(p.getComponentAt(label->getBounds().getCentre()), label);
    for (const auto point : {juce::Point<int>(5, 5), juce::Point<int>(512, 216), juce::Point<int>(1000, 420)})
        EXPECT_EQ(p.getComponentAt(point), &p.closeButton);

    // A click through the framework's asynchronous click entry point hides the overlay.
    p.closeButton.triggerClick();
    EXPECT_TRUE(testing_pump::pumpUntil([&] { return !p.isVisible(); }, 1000));
}

TEST(InfoPanel, WithoutAFontTheLabelsAreLeftUnplaced)
{
    quilva::gui::InfoPanel panel;
    panel.setBounds(0, 0, 1024, 432);
    EXPECT_EQ(panel.closeButton.getBounds(), juce::Rectangle<int>(0, 0, 1024, 432));
    EXPECT_TRUE(panel.nameLabel.getBounds().isEmpty());
}

TEST(InfoPanel, DarkensAndShowsTheArtworkAtHalfSizeInTheMiddle)
{
    // Over an opaque black ground; a white 770 x 531 stand-in for the artwork shows where the
    // drawing lands and how strongly.
    struct Ground : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    } ground;
    quilva::gui::InfoPanel panel;
    auto art = std::make_unique<juce::DrawableRectangle>();
    art->setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 770.0f, 531.0f)));
    art->setFill(juce::Colours::white);
    art->setBounds(0, 0, 770, 531);
    panel.background = std::move(art);
    ground.setBounds(0, 0, 1024, 432);
    panel.setBounds(0, 0, 1024, 432);
    ground.addAndMakeVisible(panel);

    const auto image = ground.createComponentSnapshot(ground.getLocalBounds(), true, 1.0f);
    // Half size, centred: x 319.5 to 704.5, y 83.25 to 348.75; white at opacity 0.333.
    const auto lit = image.getPixelAt(330, 100);
    EXPECT_NEAR(lit.getRed(), 85, 2);
    EXPECT_EQ(lit.getRed(), lit.getBlue());
    EXPECT_NEAR(image.getPixelAt(700, 345).getRed(), 85, 2);
    for (const auto dark : {juce::Point<int>(310, 100), juce::Point<int>(330, 80), juce::Point<int>(710, 345),
                            juce::Point<int>(700, 352), juce::Point<int>(5, 5)})
        EXPECT_EQ(image.getPixelAt(dark.x, dark.y).getRed(), 0) << dark.toString();

    // Without artwork: the dark fill alone, black at alpha 0xE6.
    panel.background.reset();
    ground.removeChildComponent(&panel);
    const auto alone = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    EXPECT_EQ(alone.getPixelAt(512, 216).getAlpha(), 0xE6);
    EXPECT_EQ(alone.getPixelAt(512, 216).getRed(), 0);
}
