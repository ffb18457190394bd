/*
 * Makes fonts and measures text for the rest of the interface, with the framework version checked
 * here at compile time so that callers need no version checks of their own.
 */
#include "FontCompat.h"

namespace quilva::gui
{
juce::Font makeFont(const juce::String& typefaceName, float height, int styleFlags)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(typefaceName, height, styleFlags));
#else
    // An empty name is the default typeface here too; the name-taking constructor needs a name.
    if (typefaceName.isEmpty())
        return juce::Font(height, styleFlags);
    return juce::Font(typefaceName, height, styleFlags);
#endif
}

juce::Font makeFont(const juce::Typeface::Ptr& typeface, float height, float kerningFactor)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(typeface).withHeight(height).withKerningFactor(kerningFactor));
#else
    // The typeface alone fixes no size, so height and kerning are applied to the new font
    // afterwards.
    return juce::Font(typeface).withHeight(height).withExtraKerningFactor(kerningFactor);
#endif
}

float stringWidth(const juce::Font& font, const juce::String& text)
{
    // The suppression covers just this call, so other deprecated uses still warn; the two END
    // macros close in reverse order of the BEGINs.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
    JUCE_BEGIN_IGNORE_WARNINGS_MSVC(4996)
    return font.getStringWidthFloat(text);
    JUCE_END_IGNORE_WARNINGS_MSVC
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
} // namespace quilva::gui
