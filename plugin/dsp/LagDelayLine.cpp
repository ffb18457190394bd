#include "LagDelayLine.h"

namespace dsp
{
void LagDelayLine::process(const float* const* in, float* const* out, const float* const* delaySeconds, int n) noexcept
{
    constexpr int N = kLength;
    const float rate = sampleRate;
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* src = in[ch];
        float* dst = out[ch];
        const float* delay = delaySeconds[ch];
        float* r = ring[ch];
        int32_t w = writePos[ch];
        for (int i = 0; i < n; ++i)
        {
            r[w] = src[i];
            w = w + 1 == N ? 0 : w + 1;

            float x = delay[i] * rate;
            // Keeps the read inside the written past; NaN fails both tests and takes the minimum.
            x = x > kMaxDelaySamples ? kMaxDelaySamples : x;
            x = x >= kMinDelaySamples ? x : kMinDelaySamples;

            // ceilf(x) for the positive, exactly convertible x left by the guard, without a call.
            int c = static_cast<int>(x);
            if (static_cast<float>(c) < x)
                ++c;
            const float t = static_cast<float>(c) - x;

            // w - c lies above -N, so one wrap gives the floor modulo.
            const int p0 = w - c < 0 ? w - c + N : w - c;
            const int p1 = p0 + 1 == N ? 0 : p0 + 1;
            const int p2 = p1 + 1 == N ? 0 : p1 + 1;
            const int p3 = p2 + 1 == N ? 0 : p2 + 1;
            const float y0 = r[p0], y1 = r[p1], y2 = r[p2], y3 = r[p3];

            const float m1 = 0.5f * (y1 - y0) + 0.5f * (y2 - y1);
            const float m2 = 0.5f * (y3 - y2) + 0.5f * (y2 - y1);
            const float t2 = t * t;
            const float t3 = t2 * t;
            dst[i] = m1 * (t3 - 2.0f * t2 + t) + (2.0f * t3 - 3.0f * t2 + 1.0f) * y1 + m2 * (t3 - t2) +
                     (3.0f * t2 - 2.0f * t3) * y2;
        }
        writePos[ch] = w;
    }
}
} // namespace dsp
