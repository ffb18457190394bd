#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace testhost
{
// A transport the test drives by hand; the hosted plug-in reads it through the VST3 process
// context the framework builds from it.
class HostPlayHead : public juce::AudioPlayHead
{
public:
    std::optional<double> bpm;
    std::optional<double> ppq;
    bool playing = false;
    juce::int64 samples = 0; ///< the framework's VST3 host needs the time in samples on every block
    bool hasPosition = true; ///< false: the host reports no position at all

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (!hasPosition)
            return {};
        PositionInfo info;
        if (bpm)
            info.setBpm(*bpm);
        if (ppq)
            info.setPpqPosition(*ppq);
        info.setIsPlaying(playing);
        info.setTimeInSamples(samples);
        return info;
    }

    /// Moves a playing transport on by the given number of samples at the current tempo.
    void advance(int n, double sampleRate)
    {
        if (!playing)
            return;
        samples += n;
        if (ppq && bpm)
            *ppq += n / sampleRate * (*bpm / 60.0);
    }
};
} // namespace testhost
