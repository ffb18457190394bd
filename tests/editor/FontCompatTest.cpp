/*
 * Checks the two forms of makeFont: one takes style flags, the other a loaded typeface and a
 * kerning factor. Both must return a font with exactly the height asked for.
 */
#include "gui/FontCompat.h"

#include "brevanto_assets.h"

#include <gtest/gtest.h>

namespace
{
TEST(FontCompat, DefaultTypefaceByEmptyName)
{
    const auto font = quilva::gui::makeFont({}, 14.0f, juce::Font::plain);
    EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);
    EXPECT_EQ(font.getStyleFlags(), juce::Font::plain);
    // The framework's placeholder for its default typeface, which it can resolve.
    EXPECT_EQ(font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    const auto bold = quilva::gui::makeFont({}, 11.0f, juce::Font::bold);
    EXPECT_FLOAT_EQ(bold.getHeight(), 11.0f);
    EXPECT_TRUE(bold.isBold());
}

TEST(FontCompat, EmbeddedTypefaceWithHeightAndKerning)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor(assets::labelFontTtf, (size_t)assets::labelFontTtfSize);
    // Stops here if the embedded data does not load, since the checks below need a real typeface.
    ASSERT_NE(typeface, nullptr);

    const auto font = quilva::gui::makeFont(typeface, 19.0f, 0.04f);
    EXPECT_FLOAT_EQ(font.getHeight(), 19.0f);
    EXPECT_FLOAT_EQ(font.getExtraKerningFactor(), 0.04f);
    EXPECT_EQ(font.getTypefaceName(), "Nunito");
    EXPECT_EQ(font.getTypefaceStyle(), "Bold");
    // Compares the object itself, so an installed font with the same name would not pass.
    EXPECT_EQ(font.getTypefacePtr(), typeface);
}
} // namespace
