/*
 * Processes stereo input through a resonant four-stage ladder with optional oversampling, written
 * for clarity. For each sample the smoothed controls give one set of coefficients; each of the K
 * sub-samples then passes the up filter, the four stages and the down filter. It works on the
 * smoothers, filters and stage memories of the ToneLadder it is given, so a comparison needs a
 * second ladder in the same state. Regrouping the arithmetic can change the rounding and so break
 * the bit-exact match.
 */
#pragma once

#include "ToneLadder.h"

#include <cmath>

// The ladder computed exactly as its description reads, one sub-sample at a time with every
// power recomputed: the yardstick that the optimised ToneLadder::process must match bit for bit.
namespace reference
{
inline void processToneLadder(dsp::ToneLadder& t, const float* const* in, float* const* out, int n) noexcept
{
    // The smoothers run even for an empty call, because one that is close to its target settles
    // there.
    t.cutoffSmoother.process(n);
    t.resonanceSmoother.process(n);
    for (dsp::ParamSmoother& s : t.mixSmoothers)
        s.process(n);
    if (n < 1)
        return;

    const uint64_t K = t.ladderFactor;
    for (int i = 0; i < n; ++i)
    {
        const float g = t.cutoffSmoother.buffer[i];
        const float r = t.resonanceSmoother.buffer[i];
        const float g2 = g * g;
        const float g3 = g2 * g;
        const float g4 = g3 * g;
        // D is (1 + g)^4 + r * g^4, the determinant of the loop solved below.
        const float D = g4 * r + g4 + 4.0f * g3 + 6.0f * g2 + 4.0f * g + 1.0f;
        const float invD = 1.0f / D;
        const float h = 1.0f + g;
        const float h2 = h * h;
        const float h3 = h2 * h;

        for (int c = 0; c < 2; ++c)
        {
            const float x = in[c][i];
            for (uint64_t j = 0; j < K; ++j)
            {
                // Zero-stuffing: one sub-sample carries the input and the others are 0. The factor
                // K makes up for the average level lost that way.
                const float u = t.upFilter.process(j == 0 ? static_cast<float>(K) * x : 0.0f, c);
                const float s1 = t.stageState[0][c], s2 = t.stageState[1][c];
                const float s3 = t.stageState[2][c], s4 = t.stageState[3][c];
                float y[4];
                // Each stage is y = (s - g * input) / (1 + g), and the first stage's input is u -
                // r * y[3]. These four lines solve that loop in closed form, so the feedback has
                // no delay. With r = 0 the first reduces to (s1 - g * u) / (1 + g).
                y[0] = (h3 * s1 - g * h3 * u + r * g3 * s2 - r * g2 * h * s3 + r * g * h2 * s4) * invD;
                y[1] = (h3 * s2 - g * h2 * s1 + g2 * h2 * u + r * g3 * s3 - r * g2 * h * s4) * invD;
                y[2] = (h3 * s3 - g * h2 * s2 + g2 * h * s1 - g3 * h * u + r * g3 * s4) * invD;
                y[3] = (h3 * s4 - g * h2 * s3 + g2 * h * s2 - g3 * s1 + g4 * u) * invD;

                float acc = t.mixSmoothers[0].buffer[i] * u;
                for (int stage = 0; stage < 4; ++stage)
                {
                    t.stageOut[stage][c] = y[stage];
                    const float z = 2.0f * y[stage] - t.stageState[stage][c];
                    // Subtracting tanhBias keeps a silent ladder at 0 when it equals tanh(bias).
                    t.stageState[stage][c] = (std::tanh(t.drive * z + t.bias) - t.tanhBias) * t.scale;
                    acc = acc + t.mixSmoothers[stage + 1].buffer[i] * y[stage];
                }
                // Every sub-sample is filtered although only the first is output, since the filter
                // memory must advance at the oversampled rate.
                t.subSamples[c][j] = t.downFilter.process(acc, c);
            }
        }
        // Written after both channels have read their input for this sample, so out may be the
        // same buffers as in.
        out[0][i] = t.subSamples[0][0];
        out[1][i] = t.subSamples[1][0];
    }
}
} // namespace reference
