#pragma once

#include "DspConstants.h"
#include "ParamSmoother.h"

namespace dsp
{
// Phase accumulator driven by a per-sample rate in Hz. Each wrap draws a new random value from
// rand() and holds it until the next wrap, so one object gives both a ramp and random steps.
struct ModPhasor
{
    float k = 1.0f / 44100.0f;  ///< seconds per sample
    ParamSmoother rateSmoother; ///< rate in Hz; its buffer is the usual rate input
    float phase = 0.0f;         ///< in cycles
    float phaseOut[kChunkCapacity] = {};
    float held = 0.0f; ///< last drawn random value, -1..1
    float stepOut[kChunkCapacity] = {};

    /// Sets the rate; phase and held value carry over.
    void prepare(float fs) noexcept;
    /// Advances over n samples at rate[i] Hz and fills phaseOut and stepOut. Does not render rateSmoother.
    void process(const float* rate, int n) noexcept;
};
} // namespace dsp
