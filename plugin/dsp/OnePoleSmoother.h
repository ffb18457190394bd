#pragma once

namespace dsp
{
// One-pole low-pass of a signal with a single state; the owner sets sampleRate and coef.
struct OnePoleSmoother
{
    float sampleRate = 44100.0f;
    float coef = 0.0f;
    float state = 0.0f;

    /// Filters n samples; in may be the same buffer as out.
    void process(const float* in, float* out, int n) noexcept;
};
} // namespace dsp
