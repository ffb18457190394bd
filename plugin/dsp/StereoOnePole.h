#pragma once

namespace dsp
{
// The one-pole low-pass of OnePoleSmoother with one state per channel of a stereo pair.
struct StereoOnePole
{
    float sampleRate = 44100.0f;
    float coef = 0.0f;
    float state[2] = {0.0f, 0.0f};

    /// Filters n samples of both channels in place, channel 0 first.
    void process(float* const* channels, int n) noexcept;
};
} // namespace dsp
