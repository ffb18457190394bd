#pragma once

#include "ParamSmoother.h"

namespace dsp
{
enum BiquadType : int
{
    lowPass = 0,
    highPass = 1,
    bandPass = 2,
    notch = 3,
    peak = 4,
    lowShelf = 5,
    highShelf = 6
};

/// a0 is normalised to 1: y = b0 x + b1 x[-1] + b2 x[-2] - a1 y[-1] - a2 y[-2].
struct BiquadCoeffs
{
    double b0, b1, b2, a1, a2;
};

// Second-order filter in double precision (transposed direct form II) whose coefficients are
// designed for every sample from three smoothed controls.
struct ShapeBiquad
{
    double k = static_cast<double>(1.0f / 44100.0f); ///< seconds per sample
    int type = lowPass;                              ///< a BiquadType; anything outside 0..6 designs the low-pass
    ParamSmoother freqSmoother{1.0f};                ///< Hz
    ParamSmoother qSmoother;
    ParamSmoother gainSmoother; ///< dB, peak and shelf types only
    double s1 = 0.0, s2 = 0.0;

    /// Starts the frequency at 100 Hz and Q at 0.707 (both dirty until the first preparation).
    ShapeBiquad() noexcept;
    /// Sets the rate, clears the states and snaps the smoothers to their targets.
    void prepare(float fs) noexcept;
    /// Coefficients for type at this rate; reads only k and type.
    BiquadCoeffs design(float freqHz, float q, float gainDb) const noexcept;
    /// Renders the smoothers for n samples and filters signal in place.
    void process(float* signal, int n) noexcept;
};
} // namespace dsp
