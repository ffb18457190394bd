/*
 * Decides whether a parameter accepts a text, using the parameter's own conversions in both
 * directions. The text is first turned into a normalised value; a discrete parameter must then
 * give back the same text, while a continuous one needs a plain number within its two end texts.
 */
#include "ParameterText.h"

#include "PlainNumber.h"

#include <algorithm>

namespace
{
juce::String textAt(const juce::AudioProcessorParameter& parameter, float value)
{
    return parameter.getText(value, 1024);
}
} // namespace

namespace parameterText
{
std::optional<float> valueFor(const juce::AudioProcessorParameter& parameter, const juce::String& id,
                              const juce::String& text, juce::String& error)
{
    const float value = parameter.getValueForText(text);
    const auto quoted = id + ": '" + text + "'";

    if (parameter.isDiscrete())
    {
        if (textAt(parameter, value) == text)
            return value;
        // At least two steps, so the division below never has a zero divisor. Three steps are
        // sampled at 0, 0.5 and 1.
        const int steps = std::max(parameter.getNumSteps(), 2);
        juce::StringArray texts;
        for (int i = 0; i < steps; ++i)
            texts.add(textAt(parameter, static_cast<float>(i) / static_cast<float>(steps - 1)));
        error = quoted + " is not one of " + texts.joinIntoString(", ");
        return std::nullopt;
    }

    const auto low = textAt(parameter, 0.0f);
    const auto high = textAt(parameter, 1.0f);
    // The numbers at the start of the two texts ("0.0000000", or "-60.0 dB" for a parameter with a unit).
    const auto lowest = std::min(low.getDoubleValue(), high.getDoubleValue());
    // The ends are sorted because a parameter's text may fall as its value rises.
    const auto highest = std::max(low.getDoubleValue(), high.getDoubleValue());
    if (const auto asked = plainNumber::real(text); asked && *asked >= lowest && *asked <= highest)
        return value;
    error = quoted + " is not a number from " + low + " to " + high;
    return std::nullopt;
}
} // namespace parameterText
