#pragma once

#include <cstdint>

namespace dsp
{
// Two rings of kLength samples read with a four-point Catmull-Rom interpolation. The read lies
// two samples short of the requested delay: x samples requested come out x - 2 samples late.
struct LagDelayLine
{
    static constexpr int kLength = 192000;
    /// Shortest and longest requested delay in samples. Shorter requests (and NaN) read as the
    /// shortest, longer ones as the longest, so the four read points always lie within the
    /// kLength samples written last, oldest first.
    static constexpr float kMinDelaySamples = 4.0f;
    static constexpr float kMaxDelaySamples = static_cast<float>(kLength - 3);

    float sampleRate = 44100.0f; ///< converts the delay times from seconds to samples
    float ring[2][kLength] = {};
    int32_t writePos[2] = {0, 0}; ///< per channel, the index the next input sample goes to

    /// Writes n samples of each channel and reads each output sample delaySeconds[ch][i] back.
    /// Each input sample is read before the output sample of its index is written, so out may be in.
    void process(const float* const* in, float* const* out, const float* const* delaySeconds, int n) noexcept;
};
} // namespace dsp
