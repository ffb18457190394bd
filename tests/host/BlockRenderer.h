#pragma once

#include "HostPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace testhost
{
// Runs a hosted instance over audio block by block, as the renderer does: the instance is activated
// for the rate, the block size and the channel count; with a tempo, the transport plays from song
// position 0 and moves on by each block's length.
class BlockRenderer
{
public:
    BlockRenderer(juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels,
                  std::optional<double> bpm);
    ~BlockRenderer();

    BlockRenderer(const BlockRenderer&) = delete;
    BlockRenderer& operator=(const BlockRenderer&) = delete;

    /// False when the instance refused the channel count.
    bool acceptsChannels() const;

    /// Processes one block in place: every sample of it, at most the block size.
    void process(juce::AudioBuffer<float>& block);

    /// Processes a whole buffer in place, cut into blocks of the block size (the last one may be shorter).
    void processAll(juce::AudioBuffer<float>& audio);

private:
    juce::AudioPluginInstance& plugin;
    const double sampleRate;
    const int blockSize;
    const int channels;
    HostPlayHead playHead;
    juce::AudioBuffer<float> chunk;
    juce::MidiBuffer midi;
};
} // namespace testhost
