#pragma once

#include <juce_core/juce_core.h>

#include <charconv>
#include <cmath>
#include <optional>

// Numbers on the command line are read whole, in the C locale: "0.8", "-5", "1e3"; never "0.8x",
// " 5", "0x10" or "nan" (where a looser reading would take a part of the text and say nothing).
namespace plainNumber
{
/// The finite decimal number the whole text spells, if it spells one.
inline std::optional<double> real(const juce::String& text)
{
    const auto utf8 = text.toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
    if (utf8.empty() || error != std::errc{} || end != utf8.data() + utf8.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The whole number the text spells in decimal digits (a leading minus allowed), if it fits.
inline std::optional<long long> whole(const juce::String& text)
{
    const auto utf8 = text.toStdString();
    long long value = 0;
    const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
    if (utf8.empty() || error != std::errc{} || end != utf8.data() + utf8.size())
        return std::nullopt;
    return value;
}
} // namespace plainNumber
