#pragma once

#include "IirDesigner.h"
#include "ParamSmoother.h"

#include <cstdint>
#include <vector>

namespace dsp
{
/// Four-stage ladder low-pass with saturating stage memories, solved without delay in its feedback
/// loop and run at an oversampled rate of at least 88200 Hz between elliptic resampling filters.
/// Five weights blend the input and the stage outputs into low-passes, high-passes and between.
struct ToneLadder
{
    float k = 1.0f / 44100.0f;        ///< seconds per oversampled sample
    float oversampledRate = 44100.0f; ///< rate of the ladder, its smoothers and its filters
    ParamSmoother cutoffSmoother;     ///< g, the integrator gain in radians per oversampled sample
    ParamSmoother resonanceSmoother;  ///< r, the feedback amount, 0..2
    ParamSmoother mixSmoothers[5];    ///< weights of the input and of stages 1..4
    float drive = 1.0f;               ///< gain before the saturator's tanh
    float scale = 1.0f;               ///< gain after the saturator
    float bias = 0.0f;                ///< offset inside the tanh
    float tanhBias = 0.0f;            ///< subtracted after the tanh, so that 0 maps to 0
    float stageOut[4][2] = {};        ///< [stage][channel] outputs of the latest sub-sample
    float stageState[4][2] = {};      ///< [stage][channel] memories
    IirDesigner upFilter;             ///< removes the images of the zero-stuffing
    IirDesigner downFilter;           ///< band-limits before one sub-sample per group is kept
    std::vector<float> subSamples[2]; ///< sub-samples of the internal sample being processed
    uint64_t ladderFactor = 1;        ///< oversampling factor K

    /// Chooses K for the internal rate, restarts the smoothers at their targets, clears every memory
    /// and designs both filters. Allocates.
    void prepare(float internalRate);
    /// Filters n (0..kChunkCapacity) internal samples of both channels; in may equal out.
    void process(const float* const* in, float* const* out, int n) noexcept;
};
} // namespace dsp
