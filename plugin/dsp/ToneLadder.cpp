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
using Float4 = float __attribute__((vector_size(16))); // lanes 0 and 1 used, 2 and 3 repeat them
#else
template <typename T, int N> struct Lanes
{
    T v[N];
    T operator[](int i) const noexcept { return v[i]; }
    T& operator[](int i) noexcept { return v[i]; }
    friend Lanes operator+(Lanes a, Lanes b) noexcept
    {
        for (int i = 0; i < N; ++i)
            a.v[i] = a.v[i] + b.v[i];
        return a;
    }
    friend Lanes operator-(Lanes a, Lanes b) noexcept
    {
        for (int i = 0; i < N; ++i)
            a.v[i] = a.v[i] - b.v[i];
        return a;
    }
    friend Lanes operator*(Lanes a, Lanes b) noexcept
    {
        for (int i = 0; i < N; ++i)
            a.v[i] = a.v[i] * b.v[i];
        return a;
    }
};
using Double2 = Lanes<double, 2>;
using Float4 = Lanes<float, 4>;
#endif

inline Double2 splat(double v) noexcept
{
    return Double2{v, v};
}

inline Float4 splat(float v) noexcept
{
    return Float4{v, v, v, v};
}

inline Float4 channels(float left, float right) noexcept
{
    return Float4{left, right, left, right};
}

inline Double2 widen(Float4 v) noexcept
{
    return Double2{static_cast<double>(v[0]), static_cast<double>(v[1])};
}

inline Float4 narrow(Double2 v) noexcept
{
    return channels(static_cast<float>(v[0]), static_cast<float>(v[1]));
}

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

    Float4 st[4];
    for (int stage = 0; stage < 4; ++stage)
        st[stage] = channels(t.stageState[stage][0], t.stageState[stage][1]);
    Float4 y[4] = {};
    const Float4 driveV = splat(drive), biasV = splat(bias), tanhBiasV = splat(tanhBias), scaleV = splat(scale);
    const Float4 two = splat(2.0f);

    for (int i = 0; i < n; ++i)
    {
        // Shared by both channels and every sub-sample; each product is the leading factor of a
        // term of the solve, so forming it once changes no bit.
        const float g = gBuffer[i];
        const float r = rBuffer[i];
        const float g2 = g * g;
        const float g3 = g2 * g;
        const float g4 = g3 * g;
        const float D = g4 * r + g4 + 4.0f * g3 + 6.0f * g2 + 4.0f * g + 1.0f;
        const Float4 invD = splat(1.0f / D);
        const float h = 1.0f + g;
        const float h2 = h * h;
        const float h3 = h2 * h;
        const Float4 cA = splat(h3), cB1 = splat(g * h3), cC1 = splat(r * g3), cE1 = splat(r * g2 * h),
                     cF1 = splat(r * g * h2), cB2 = splat(g * h2), cC2 = splat(g2 * h2), cC3 = splat(g2 * h),
                     cE3 = splat(g3 * h), cG3 = splat(g3), cG4 = splat(g4);
        const Float4 m0 = splat(mBuffer[0][i]), m1 = splat(mBuffer[1][i]), m2 = splat(mBuffer[2][i]),
                     m3 = splat(mBuffer[3][i]), m4 = splat(mBuffer[4][i]);
        const float x0 = in[0][i], x1 = in[1][i];

        for (uint64_t j = 0; j < K; ++j)
        {
            const Float4 u = narrow(j == 0 ? up.run(widen(channels(gainK * x0, gainK * x1))) : up.runFromZero());
            const Float4 s1 = st[0], s2 = st[1], s3 = st[2], s4 = st[3];
            y[0] = (cA * s1 - cB1 * u + cC1 * s2 - cE1 * s3 + cF1 * s4) * invD;
            y[1] = (cA * s2 - cB2 * s1 + cC2 * u + cC1 * s3 - cE1 * s4) * invD;
            y[2] = (cA * s3 - cB2 * s2 + cC3 * s1 - cE3 * u + cC1 * s4) * invD;
            y[3] = (cA * s4 - cB2 * s3 + cC3 * s2 - cG3 * s1 + cG4 * u) * invD;
            const Float4 acc = m0 * u + m1 * y[0] + m2 * y[1] + m3 * y[2] + m4 * y[3];
            for (int stage = 0; stage < 4; ++stage)
            {
                const Float4 z = driveV * (two * y[stage] - st[stage]) + biasV;
                const Float4 th = channels(std::tanh(z[0]), std::tanh(z[1]));
                st[stage] = (th - tanhBiasV) * scaleV;
            }
            const Double2 d = down.run(widen(acc));
            sub[0][j] = static_cast<float>(d[0]);
            sub[1][j] = static_cast<float>(d[1]);
        }
        out[0][i] = sub[0][0];
        out[1][i] = sub[1][0];
    }

    for (int stage = 0; stage < 4; ++stage)
        for (int c = 0; c < 2; ++c)
        {
            t.stageState[stage][c] = st[stage][c];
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
