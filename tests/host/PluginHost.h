#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a VST3 bundle through the framework's VST3 hosting, as a DAW does: the module's own
// entry points, its factory, component and controller.
namespace testhost
{
/// The Brevanto.vst3 bundle that this build produced.
juce::File builtBundle();

/// The factory's description of the first class of the bundle (empty name when it fails).
juce::PluginDescription describe(const juce::File& bundle);

/// A new instance from the bundle, or null with the reason in error.
std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle, double sampleRate, int blockSize,
                                                juce::String& error);

/// The hosted parameter whose VST3 ID is derived from the given parameter ID, or null.
juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& plugin, const juce::String& id);

/// The ID of each hosted parameter, in host order: the plug-in's ID text where it is one of Brevanto's, otherwise
/// its VST3 ID (the framework's bypass parameter, or another plug-in's).
juce::StringArray parameterIds(juce::AudioPluginInstance& plugin);

/// Activates the instance for the given rate, block size and channel count (1 or 2).
void activate(juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels = 2);
} // namespace testhost
