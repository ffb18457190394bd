#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Whether a parameter takes a text from the command line, judged by the parameter's own text
// conversion: a continuous parameter takes a number between the texts of its two ends; a choice
// or a switch takes one of its step texts, exactly (the text read back from the value it gives for
// the text must be the text itself).
namespace parameterText
{
/// The normalised value the parameter gives for the text, if it takes the text; otherwise error
/// says in one line what it takes.
std::optional<float> valueFor(const juce::AudioProcessorParameter& parameter, const juce::String& id,
                              const juce::String& text, juce::String& error);
} // namespace parameterText
