/*
 * Renders a bare 8 x 8 component into an image, with no window involved.
 */
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

TEST(EditorSmoke, RendersAComponentWithoutADisplay)
{
    juce::Component c;
    c.setSize(8, 8);
    const auto image = c.createComponentSnapshot(c.getLocalBounds());
    EXPECT_EQ(image.getWidth(), 8);
}
