#pragma once

#include <juce_graphics/juce_graphics.h>

// Fonts are built from juce::FontOptions where the framework has it (JUCE 8) and from the
// equivalent juce::Font constructors before that, so the looks and the editor build on both.
// JUCE 8 still measures text as JUCE 7 did, only the call is marked deprecated there.
namespace quilva::gui
{
/** A font by typeface name (empty: the framework's default typeface), height and style flags. */
juce::Font makeFont(const juce::String& typefaceName, float height, int styleFlags);

/** A font in the given typeface, with its height and extra kerning factor. */
juce::Font makeFont(const juce::Typeface::Ptr& typeface, float height, float kerningFactor);

/** The width of a line of text in the font, as juce::Font::getStringWidthFloat measures it. */
float stringWidth(const juce::Font& font, const juce::String& text);
} // namespace quilva::gui
