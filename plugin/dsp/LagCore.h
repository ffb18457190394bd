#pragma once

#include "DspConstants.h"
#include "LagDelayLine.h"
#include "ParamSmoother.h"

namespace dsp
{
// The modulated delay stage: input x dry share + delayed input x wet gain, both gains smoothed.
struct LagCore
{
    ParamSmoother drySmoother;
    ParamSmoother wetSmoother;
    float inputCopy[2][kChunkCapacity] = {}; ///< the chunk's input, so out may be in
    float delayed[2][kChunkCapacity] = {};
    LagDelayLine delayLine;

    /// Sets the rate of the smoothers and the delay line; the ring keeps its contents.
    void prepare(float rate) noexcept;
    /// Processes n (at most kChunkCapacity) samples per channel; out may be in.
    void process(const float* const* in, float* const* out, const float* const* delaySeconds, int n) noexcept;
};
} // namespace dsp
