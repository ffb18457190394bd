#include "ToneLadder.h"

#include <cmath>

namespace dsp
{
void ToneLadder::prepare(float internalRate)
{
    ladderFactor = static_cast<uint64_t>(std::ceil(88200.0f / internalRate));
    oversampledRate = static_cast<float>(ladderFactor) * internalRate;
    k = 1.0f / oversampledRate;

    cutoffSmoother.prepare(oversampledRate);
    resonanceSmoother.prepare(oversampledRate);
    for (ParamSmoother& s : mixSmoothers)
        s.prepare(oversampledRate);

    for (int stage = 0; stage < 4; ++stage)
        for (int c = 0; c < 2; ++c)
        {
            stageOut[stage][c] = 0.0f;
            stageState[stage][c] = 0.0f;
        }

    for (IirDesigner* filter : {&upFilter, &downFilter})
    {
        filter->sampleRate = static_cast<double>(oversampledRate);
        filter->filterType = elliptic;
        filter->passEdgeHz = static_cast<double>(internalRate * 0.45351472f);
        filter->stopEdgeHz = static_cast<double>(internalRate * 0.49997732f);
        filter->rippleDb = static_cast<double>(-0.01f);
        filter->attenuationDb = -90.0;
        filter->design();
    }

    for (std::vector<float>& s : subSamples)
        s.resize(static_cast<size_t>(ladderFactor));
}

void ToneLadder::process(const float* const* in, float* const* out, int n) noexcept
{
    cutoffSmoother.process(n);
    resonanceSmoother.process(n);
    for (ParamSmoother& s : mixSmoothers)
        s.process(n);
    if (n < 1)
        return;

    const uint64_t K = ladderFactor;
    for (int i = 0; i < n; ++i)
    {
        const float g = cutoffSmoother.buffer[i];
        const float r = resonanceSmoother.buffer[i];
        const float g2 = g * g;
        const float g3 = g2 * g;
        const float g4 = g3 * g;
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
                const float u = upFilter.process(j == 0 ? static_cast<float>(K) * x : 0.0f, c);
                const float s1 = stageState[0][c], s2 = stageState[1][c];
                const float s3 = stageState[2][c], s4 = stageState[3][c];
                float y[4];
                y[0] = (h3 * s1 - g * h3 * u + r * g3 * s2 - r * g2 * h * s3 + r * g * h2 * s4) * invD;
                y[1] = (h3 * s2 - g * h2 * s1 + g2 * h2 * u + r * g3 * s3 - r * g2 * h * s4) * invD;
                y[2] = (h3 * s3 - g * h2 * s2 + g2 * h * s1 - g3 * h * u + r * g3 * s4) * invD;
                y[3] = (h3 * s4 - g * h2 * s3 + g2 * h * s2 - g3 * s1 + g4 * u) * invD;

                float acc = mixSmoothers[0].buffer[i] * u;
                for (int stage = 0; stage < 4; ++stage)
                {
                    stageOut[stage][c] = y[stage];
                    const float z = 2.0f * y[stage] - stageState[stage][c];
                    stageState[stage][c] = (std::tanh(drive * z + bias) - tanhBias) * scale;
                    acc = acc + mixSmoothers[stage + 1].buffer[i] * y[stage];
                }
                subSamples[c][j] = downFilter.process(acc, c);
            }
        }
        out[0][i] = subSamples[0][0];
        out[1][i] = subSamples[1][0];
    }
}
} // namespace dsp
