/*
 * Drives a plug-in instance the way a host would, block by block, with a play head that moves
 * along with the audio. The constructor activates the plug-in and the destructor releases it, so
 * the instance must outlive the renderer.
 */
#include "BlockRenderer.h"

#include "PluginHost.h"

#include <algorithm>

namespace testhost
{
BlockRenderer::BlockRenderer(juce::AudioPluginInstance& instance, double rate, int size, int channelCount,
                             std::optional<double> bpm)
    : plugin(instance), sampleRate(rate), blockSize(size), channels(channelCount), chunk(channelCount, size)
{
    // Without a tempo the play head keeps its default state.
    if (bpm)
    {
        playHead.bpm = *bpm;
        playHead.ppq = 0.0;
        playHead.playing = true;
    }
    plugin.setPlayHead(&playHead);
    activate(plugin, sampleRate, blockSize, channels);
}

BlockRenderer::~BlockRenderer()
{
    plugin.releaseResources();
    // The play head is a member, so the plug-in must let go of it before it is destroyed.
    plugin.setPlayHead(nullptr);
}

bool BlockRenderer::acceptsChannels() const
{
    return plugin.getTotalNumInputChannels() == channels;
}

void BlockRenderer::process(juce::AudioBuffer<float>& block)
{
    jassert(block.getNumSamples() <= blockSize);
    plugin.processBlock(block, midi);
    // Advancing afterwards lets the plug-in see the position of the block's first sample.
    playHead.advance(block.getNumSamples(), sampleRate);
}

// Works in place. With a block size of 512, 1000 samples run as 512 and 488; an empty buffer runs
// nothing.
void BlockRenderer::processAll(juce::AudioBuffer<float>& audio)
{
    const int length = audio.getNumSamples();
    for (int pos = 0; pos < length; pos += blockSize)
    {
        const int n = std::min(blockSize, length - pos);
        chunk.setSize(channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            chunk.copyFrom(ch, 0, audio, ch, pos, n);
        process(chunk);
        for (int ch = 0; ch < channels; ++ch)
            audio.copyFrom(ch, pos, chunk, ch, 0, n);
    }
}
} // namespace testhost
