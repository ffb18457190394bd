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

namespace
{
// Both channels side by side in one register: every lane does exactly the scalar arithmetic.
#if defined(__GNUC__) || defined(__clang__)
using Double2 = double __attribute__((vector_size(16)));
inline Double2 splat(double v) noexcept
{
    return Double2{v, v};
}
inline Double2 pair(float a, float b) noexcept
{
    return Double2{static_cast<double>(a), static_cast<double>(b)};
}
#else
struct Double2
{
    double v[2];
    double operator[](int i) const noexcept { return v[i]; }
    friend Double2 operator+(Double2 a, Double2 b) noexcept { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
    friend Double2 operator-(Double2 a, Double2 b) noexcept { return {{a.v[0] - b.v[0], a.v[1] - b.v[1]}}; }
    friend Double2 operator*(Double2 a, Double2 b) noexcept { return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}}; }
};
inline Double2 splat(double v) noexcept
{
    return {{v, v}};
}
inline Double2 pair(float a, float b) noexcept
{
    return {{static_cast<double>(a), static_cast<double>(b)}};
}
#endif

// One resampling filter for both channels, with its coefficients and memories held locally for
// the length of a chunk; the arithmetic is IirDesigner::process, operation for operation.
template <int S> struct Cascade
{
    Double2 b0[S], b1[S], b2[S], a1[S], a2[S];
    Double2 z1[S], z2[S];
    // The first section's input products for a stuffed zero (+0.0), which keep their signs.
    Double2 zeroB0, zeroB1, zeroB2;

    explicit Cascade(const IirDesigner& f) noexcept
    {
        for (int s = 0; s < S; ++s)
        {
            const SosSection& c = f.sections[static_cast<size_t>(s)];
            b0[s] = splat(c.b0);
            b1[s] = splat(c.b1);
            b2[s] = splat(c.b2);
            a1[s] = splat(c.a1);
            a2[s] = splat(c.a2);
            const SectionState& left = f.channelStates[0][static_cast<size_t>(s)];
            const SectionState& right = f.channelStates[1][static_cast<size_t>(s)];
            z1[s] = Double2{left.z1, right.z1};
            z2[s] = Double2{left.z2, right.z2};
        }
        const Double2 zero = splat(0.0);
        zeroB0 = b0[0] * zero;
        zeroB1 = b1[0] * zero;
        zeroB2 = b2[0] * zero;
    }

    void storeInto(IirDesigner& f) const noexcept
    {
        for (int s = 0; s < S; ++s)
            for (int ch = 0; ch < 2; ++ch)
            {
                f.channelStates[ch][static_cast<size_t>(s)].z1 = z1[s][ch];
                f.channelStates[ch][static_cast<size_t>(s)].z2 = z2[s][ch];
            }
    }

    Double2 run(Double2 v) noexcept
    {
        for (int s = 0; s < S; ++s)
            v = step(s, b0[s] * v, b1[s] * v, b2[s] * v);
        return v;
    }

    Double2 runFromZero() noexcept
    {
        Double2 v = step(0, zeroB0, zeroB1, zeroB2);
        for (int s = 1; s < S; ++s)
            v = step(s, b0[s] * v, b1[s] * v, b2[s] * v);
        return v;
    }

private:
    Double2 step(int s, Double2 bv0, Double2 bv1, Double2 bv2) noexcept
    {
        const Double2 y = bv0 + z1[s];
        z1[s] = bv1 + z2[s] - a1[s] * y;
        z2[s] = bv2 - a2[s] * y;
        return y;
    }
};

template <int S> void processCascades(ToneLadder& t, const float* const* in, float* const* out, int n) noexcept
{
    Cascade<S> up(t.upFilter);
    Cascade<S> down(t.downFilter);
    const uint64_t K = t.ladderFactor;
    const float gainK = static_cast<float>(K);
    float* sub[2] = {t.subSamples[0].data(), t.subSamples[1].data()};
    const float* gBuffer = t.cutoffSmoother.buffer;
    const float* rBuffer = t.resonanceSmoother.buffer;
    const float* mBuffer[5];
    for (int m = 0; m < 5; ++m)
        mBuffer[m] = t.mixSmoothers[m].buffer;
    const float drive = t.drive, scale = t.scale, bias = t.bias, tanhBias = t.tanhBias;

    float s[4][2];
    for (int stage = 0; stage < 4; ++stage)
        for (int c = 0; c < 2; ++c)
            s[stage][c] = t.stageState[stage][c];
    float y[4][2] = {};

    for (int i = 0; i < n; ++i)
    {
        const float g = gBuffer[i];
        const float r = rBuffer[i];
        const float g2 = g * g;
        const float g3 = g2 * g;
        const float g4 = g3 * g;
        const float D = g4 * r + g4 + 4.0f * g3 + 6.0f * g2 + 4.0f * g + 1.0f;
        const float invD = 1.0f / D;
        const float h = 1.0f + g;
        const float h2 = h * h;
        const float h3 = h2 * h;
        const float m0 = mBuffer[0][i], m1 = mBuffer[1][i], m2 = mBuffer[2][i], m3 = mBuffer[3][i], m4 = mBuffer[4][i];
        const float x[2] = {in[0][i], in[1][i]};

        for (uint64_t j = 0; j < K; ++j)
        {
            const Double2 uPair = j == 0 ? up.run(pair(gainK * x[0], gainK * x[1])) : up.runFromZero();
            float acc[2];
            for (int c = 0; c < 2; ++c)
            {
                const float u = static_cast<float>(uPair[c]);
                const float s1 = s[0][c], s2 = s[1][c], s3 = s[2][c], s4 = s[3][c];
                y[0][c] = (h3 * s1 - g * h3 * u + r * g3 * s2 - r * g2 * h * s3 + r * g * h2 * s4) * invD;
                y[1][c] = (h3 * s2 - g * h2 * s1 + g2 * h2 * u + r * g3 * s3 - r * g2 * h * s4) * invD;
                y[2][c] = (h3 * s3 - g * h2 * s2 + g2 * h * s1 - g3 * h * u + r * g3 * s4) * invD;
                y[3][c] = (h3 * s4 - g * h2 * s3 + g2 * h * s2 - g3 * s1 + g4 * u) * invD;
                acc[c] = (((m0 * u + m1 * y[0][c]) + m2 * y[1][c]) + m3 * y[2][c]) + m4 * y[3][c];
                for (int stage = 0; stage < 4; ++stage)
                    s[stage][c] = (std::tanh(drive * (2.0f * y[stage][c] - s[stage][c]) + bias) - tanhBias) * scale;
            }
            const Double2 d = down.run(pair(acc[0], acc[1]));
            sub[0][j] = static_cast<float>(d[0]);
            sub[1][j] = static_cast<float>(d[1]);
        }
        out[0][i] = sub[0][0];
        out[1][i] = sub[1][0];
    }

    for (int stage = 0; stage < 4; ++stage)
        for (int c = 0; c < 2; ++c)
        {
            t.stageState[stage][c] = s[stage][c];
            t.stageOut[stage][c] = y[stage][c];
        }
    up.storeInto(t.upFilter);
    down.storeInto(t.downFilter);
}

// Any other filter shape (never designed by prepare) runs through the filters' own process.
void processAnyCascade(ToneLadder& t, const float* const* in, float* const* out, int n) noexcept
{
    const uint64_t K = t.ladderFactor;
    for (int i = 0; i < n; ++i)
    {
        const float g = t.cutoffSmoother.buffer[i];
        const float r = t.resonanceSmoother.buffer[i];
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
                const float u = t.upFilter.process(j == 0 ? static_cast<float>(K) * x : 0.0f, c);
                const float s1 = t.stageState[0][c], s2 = t.stageState[1][c];
                const float s3 = t.stageState[2][c], s4 = t.stageState[3][c];
                float y[4];
                y[0] = (h3 * s1 - g * h3 * u + r * g3 * s2 - r * g2 * h * s3 + r * g * h2 * s4) * invD;
                y[1] = (h3 * s2 - g * h2 * s1 + g2 * h2 * u + r * g3 * s3 - r * g2 * h * s4) * invD;
                y[2] = (h3 * s3 - g * h2 * s2 + g2 * h * s1 - g3 * h * u + r * g3 * s4) * invD;
                y[3] = (h3 * s4 - g * h2 * s3 + g2 * h * s2 - g3 * s1 + g4 * u) * invD;

                float acc = t.mixSmoothers[0].buffer[i] * u;
                for (int stage = 0; stage < 4; ++stage)
                {
                    t.stageOut[stage][c] = y[stage];
                    const float z = 2.0f * y[stage] - t.stageState[stage][c];
                    t.stageState[stage][c] = (std::tanh(t.drive * z + t.bias) - t.tanhBias) * t.scale;
                    acc = acc + t.mixSmoothers[stage + 1].buffer[i] * y[stage];
                }
                t.subSamples[c][j] = t.downFilter.process(acc, c);
            }
        }
        out[0][i] = t.subSamples[0][0];
        out[1][i] = t.subSamples[1][0];
    }
}
} // namespace

void ToneLadder::process(const float* const* in, float* const* out, int n) noexcept
{
    cutoffSmoother.process(n);
    resonanceSmoother.process(n);
    for (ParamSmoother& s : mixSmoothers)
        s.process(n);
    if (n < 1)
        return;

    const size_t count = upFilter.sections.size();
    if (count != downFilter.sections.size())
        return processAnyCascade(*this, in, out, n);
    switch (count)
    {
    case 1:
        return processCascades<1>(*this, in, out, n);
    case 2:
        return processCascades<2>(*this, in, out, n);
    case 3:
        return processCascades<3>(*this, in, out, n);
    case 4:
        return processCascades<4>(*this, in, out, n);
    case 5:
        return processCascades<5>(*this, in, out, n);
    case 6:
        return processCascades<6>(*this, in, out, n);
    case 7:
        return processCascades<7>(*this, in, out, n);
    case 8:
        return processCascades<8>(*this, in, out, n);
    default:
        return processAnyCascade(*this, in, out, n);
    }
}
} // namespace dsp
