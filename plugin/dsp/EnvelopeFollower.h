#pragma once

#include "ParamSmoother.h"

namespace dsp
{
/// How a sample is rectified; any other value acts as absolute.
enum RectifierMode : int
{
    passThrough = 0,
    positiveHalf = 1,
    absolute = 2,
    squared = 3
};

/// How the envelope follows; any value other than linear acts as exponential.
enum FollowMode : int
{
    exponential = 0,
    linear = 1
};

// Rectifies a signal, scales it by a smoothed sensitivity and follows it with separate rise and
// fall rates.
struct EnvelopeFollower
{
    float k = 1.0f / 44100.0f; ///< seconds per sample
    int rectifierMode = absolute;
    int followMode = exponential;
    float state = 0.0f;
    ParamSmoother attackSmoother;  ///< rise rate in 1/s
    ParamSmoother releaseSmoother; ///< fall rate in 1/s
    ParamSmoother sensSmoother;    ///< gain applied after rectification

    /// Sets the rate, clears the envelope and snaps the smoothers to their targets.
    void prepare(float fs) noexcept;
    /// Replaces n samples of signal by the envelope, in place.
    void process(float* signal, int n) noexcept;
};
} // namespace dsp
