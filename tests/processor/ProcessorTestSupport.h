#pragma once

// Small helpers for driving the processor in-process, as the framework would.

#include "../host/HostPlayHead.h"
#include "processor/BrevantoAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

namespace testing_support
{
// A transport the test sets by hand; it can also report no position at all.
using FakePlayHead = testhost::HostPlayHead;

/// Sets a parameter by ID to a raw value (a choice index, a switch 0/1, or 0..1).
inline void setRaw(BrevantoAudioProcessor& p, const char* id, float raw)
{
    auto* param = p.apvts.getParameter(id);
    param->setValueNotifyingHost(param->convertTo0to1(raw));
}

/// A processor with the given layout (1 or 2 channels), prepared at the rate.
inline std::unique_ptr<BrevantoAudioProcessor> makePrepared(double rate, int channels = 2, int blockSize = 512)
{
    auto p = std::make_unique<BrevantoAudioProcessor>();
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    p->setBusesLayout(layout);
    p->setRateAndBufferSizeDetails(rate, blockSize);
    p->prepareToPlay(rate, blockSize);
    return p;
}

/// Runs one block in place.
inline void process(BrevantoAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
}

/// Runs silence for the given number of samples in blocks of 512.
inline void runSilence(BrevantoAudioProcessor& p, int samples, int channels = 2)
{
    juce::AudioBuffer<float> buffer(channels, 512);
    for (int done = 0; done < samples; done += 512)
    {
        buffer.clear();
        process(p, buffer);
    }
}

/// The samples of one channel.
inline std::vector<float> channelOf(const juce::AudioBuffer<float>& buffer, int ch)
{
    const float* data = buffer.getReadPointer(ch);
    return std::vector<float>(data, data + buffer.getNumSamples());
}
} // namespace testing_support
