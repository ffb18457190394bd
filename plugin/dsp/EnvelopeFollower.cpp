/*
 * Turns a signal into its envelope in three in-place passes: rectify, scale, follow. The smoothers
 * supply one rate or gain per sample, and the last envelope value carries over between blocks.
 * prepare must run before processing at a new sample rate.
 */
#include "EnvelopeFollower.h"

#include "BlockArithmetic.h"

#include <cmath>

namespace dsp
{
void EnvelopeFollower::prepare(float fs) noexcept
{
    k = 1.0f / fs;
    state = 0.0f;
    attackSmoother.prepare(fs);
    releaseSmoother.prepare(fs);
    sensSmoother.prepare(fs);
}

void EnvelopeFollower::process(float* signal, int n) noexcept
{
    // The smoothers run first because the passes below read their buffers.
    attackSmoother.process(n);
    releaseSmoother.process(n);
    sensSmoother.process(n);

    switch (rectifierMode)
    {
    case passThrough:
        break;
    case positiveHalf:
        // fmax returns the number when the other argument is NaN, so NaN becomes 0 here.
        for (int i = 0; i < n; ++i)
            signal[i] = std::fmax(0.0f, signal[i]);
        break;
    case squared:
        for (int i = 0; i < n; ++i)
            signal[i] = signal[i] * signal[i];
        break;
    default:
        for (int i = 0; i < n; ++i)
            signal[i] = std::fabs(signal[i]);
        break;
    }

    multiplyMono(signal, sensSmoother.buffer, signal, n);

    const float* attack = attackSmoother.buffer;
    const float* release = releaseSmoother.buffer;
    const float step = k;
    float y = state;
    if (followMode == linear)
    {
        // The step does not stop at the input: a steady input makes the envelope alternate around it.
        for (int i = 0; i < n; ++i)
        {
            if (signal[i] >= y)
                y = y + attack[i] * step;
            else
                y = y - release[i] * step;
            signal[i] = y;
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const float x = signal[i];
            const float c = x >= y ? attack[i] : release[i];
            // With a rate of 100 and a step of 0.001, a jump from 0 to 1 gives 0.1, then 0.19. The
            // product of rate and step must stay at or below 1 to avoid overshoot.
            y = ((x - y) * c) * step + y;
            signal[i] = y;
        }
    }
    state = y;
}
} // namespace dsp
