#pragma once

#include "ShapeBiquad.h"

// The straightforward form of ShapeBiquad::process: a fresh design for every sample. The class
// may skip designs whose inputs repeat; its output must stay bit-identical to this one.
inline void processWithFreshDesigns(dsp::ShapeBiquad& f, float* signal, int n) noexcept
{
    f.freqSmoother.process(n);
    f.qSmoother.process(n);
    f.gainSmoother.process(n);
    for (int i = 0; i < n; ++i)
    {
        const dsp::BiquadCoeffs c = f.design(f.freqSmoother.buffer[i], f.qSmoother.buffer[i], f.gainSmoother.buffer[i]);
        const double x = signal[i];
        const double y = x * c.b0 + f.s1;
        f.s1 = (x * c.b1 + f.s2) - c.a1 * y;
        f.s2 = x * c.b2 - c.a2 * y;
        signal[i] = static_cast<float>(y);
    }
}
