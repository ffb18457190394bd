#include "ToneLadder.h"

#include "Lanes.h"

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
// The straightforward form, for filter shapes that prepare never designs (and compilers without
// packed vectors): the filters' own process, one channel and one sub-sample at a time.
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

#if DSP_HAS_LANES
using lanes::Double2;
using lanes::Float4;
using lanes::splat;

// Lanes 0 and 1 hold channels 0 and 1 of one quantity, lanes 2 and 3 those of a second one.
inline Float4 pairOf(float first, float second) noexcept
{
    return Float4{first, first, second, second};
}

inline Float4 channels(float left, float right) noexcept
{
    return Float4{left, right, left, right};
}

#if defined(__clang__)
#define DSP_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shufflevector(a, b, i0, i1, i2, i3)
#else
#define DSP_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shuffle(a, b, lanes::Int4{i0, i1, i2, i3})
#endif

inline Float4 firstOf(Float4 a) noexcept // [a.first | a.first]
{
    return DSP_SHUFFLE(a, a, 0, 1, 0, 1);
}

inline Float4 secondOf(Float4 a) noexcept // [a.second | a.second]
{
    return DSP_SHUFFLE(a, a, 2, 3, 2, 3);
}

inline Float4 firsts(Float4 a, Float4 b) noexcept // [a.first | b.first]
{
    return DSP_SHUFFLE(a, b, 0, 1, 4, 5);
}

inline Float4 secondFirst(Float4 a, Float4 b) noexcept // [a.second | b.first]
{
    return DSP_SHUFFLE(a, b, 2, 3, 4, 5);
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
// the length of a chunk; lane by lane the arithmetic of IirDesigner::process.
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

// Largest ladder factor of the fast path (prepare gives 1 or 2 at the chain's rates).
constexpr int kMaxFastFactor = 8;

// The image filter runs one internal sample ahead of the ladder and the band-limit filter one
// behind it: neither depends on the ladder's memories, so their steps fill the time the ladder's
// saturators leave free, while every memory still sees its own operations in the same order.
//
// The ladder keeps its stages in pairs: s12 holds stages 1 and 2 of both channels, s34 stages 3
// and 4. A term whose sign differs between the two stages of a pair adds the negated product,
// which equals subtracting the product.
template <int S, bool kUnitGains>
void processCascades(ToneLadder& t, const float* const* in, float* const* out, int n) noexcept
{
    Cascade<S> up(t.upFilter);
    Cascade<S> down(t.downFilter);
    const int K = static_cast<int>(t.ladderFactor);
    const float gainK = static_cast<float>(t.ladderFactor);
    float* sub[2] = {t.subSamples[0].data(), t.subSamples[1].data()};
    const float* gBuffer = t.cutoffSmoother.buffer;
    const float* rBuffer = t.resonanceSmoother.buffer;
    const float* mBuffer[5];
    for (int m = 0; m < 5; ++m)
        mBuffer[m] = t.mixSmoothers[m].buffer;
    const Float4 drive = splat(t.drive), bias = splat(t.bias), tanhBias = splat(t.tanhBias), scale = splat(t.scale);
    const Float4 two = splat(2.0f);

    Float4 s12 = Float4{t.stageState[0][0], t.stageState[0][1], t.stageState[1][0], t.stageState[1][1]};
    Float4 s34 = Float4{t.stageState[2][0], t.stageState[2][1], t.stageState[3][0], t.stageState[3][1]};
    Float4 y12 = {}, y34 = {};
    Float4 u[2][kMaxFastFactor];   // sub-samples of the image filter, by parity of the internal sample
    Float4 acc[2][kMaxFastFactor]; // mixes waiting for the band-limit filter, likewise

    auto upStep = [&](int i, int j) noexcept
    { return narrow(j == 0 ? up.run(widen(channels(gainK * in[0][i], gainK * in[1][i]))) : up.runFromZero()); };
    auto downStep = [&](const Float4& mix, int j) noexcept
    {
        const Double2 d = down.run(widen(mix));
        sub[0][j] = static_cast<float>(d[0]);
        sub[1][j] = static_cast<float>(d[1]);
    };

    for (int j = 0; j < K; ++j)
        u[0][j] = upStep(0, j);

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
        const float rg2h = r * g2 * h, rg3 = r * g3, gh2 = g * h2;
        const Float4 cA = splat(h3);
        const Float4 c12b = pairOf(g * h3, gh2), c12c = pairOf(rg3, g2 * h2), c12d = pairOf(-rg2h, rg3),
                     c12e = pairOf(r * g * h2, -rg2h);
        const Float4 c34b = splat(gh2), c34c = splat(g2 * h), c34d = pairOf(g3 * h, g3), c34e = pairOf(rg3, g4);
        const Float4 m0 = splat(mBuffer[0][i]), m12 = pairOf(mBuffer[1][i], mBuffer[2][i]),
                     m34 = pairOf(mBuffer[3][i], mBuffer[4][i]);
        const Float4* uNow = u[i & 1];
        Float4* uNext = u[(i + 1) & 1];
        Float4* accNow = acc[i & 1];
        const Float4* accBefore = acc[(i + 1) & 1];
        const bool hasNext = i + 1 < n, hasBefore = i > 0;

        for (int j = 0; j < K; ++j)
        {
            const Float4 uj = uNow[j];
            const Float4 us1 = firsts(uj, s12);
            y12 = ((((cA * s12 - c12b * us1) + c12c * secondFirst(s12, uj)) + c12d * firstOf(s34)) +
                   c12e * secondOf(s34)) *
                  invD;
            y34 = ((((cA * s34 - c34b * secondFirst(s12, s34)) + c34c * s12) - c34d * us1) +
                   c34e * secondFirst(s34, uj)) *
                  invD;
            const Float4 mix12 = m12 * y12, mix34 = m34 * y34;
            accNow[j] = (((m0 * uj + mix12) + secondOf(mix12)) + mix34) + secondOf(mix34);
            if (kUnitGains) // multiplying by 1 changes no bit
            {
                s12 = lanes::tanh((two * y12 - s12) + bias) - tanhBias;
                s34 = lanes::tanh((two * y34 - s34) + bias) - tanhBias;
            }
            else
            {
                s12 = (lanes::tanh(drive * (two * y12 - s12) + bias) - tanhBias) * scale;
                s34 = (lanes::tanh(drive * (two * y34 - s34) + bias) - tanhBias) * scale;
            }

            if (hasNext)
                uNext[j] = upStep(i + 1, j);
            if (hasBefore)
                downStep(accBefore[j], j);
        }
        if (hasBefore)
        {
            out[0][i - 1] = sub[0][0];
            out[1][i - 1] = sub[1][0];
        }
    }

    for (int j = 0; j < K; ++j)
        downStep(acc[(n - 1) & 1][j], j);
    out[0][n - 1] = sub[0][0];
    out[1][n - 1] = sub[1][0];

    for (int c = 0; c < 2; ++c)
    {
        t.stageState[0][c] = s12[c];
        t.stageState[1][c] = s12[c + 2];
        t.stageState[2][c] = s34[c];
        t.stageState[3][c] = s34[c + 2];
        t.stageOut[0][c] = y12[c];
        t.stageOut[1][c] = y12[c + 2];
        t.stageOut[2][c] = y34[c];
        t.stageOut[3][c] = y34[c + 2];
    }
    up.storeInto(t.upFilter);
    down.storeInto(t.downFilter);
}

constexpr int kMaxFastSections = 8;
using Kernel = void (*)(ToneLadder&, const float* const*, float* const*, int) noexcept;
// One instantiation per section count up to kMaxFastSections, with general and with unit gains.
template <bool kUnitGains>
constexpr Kernel kernels[kMaxFastSections] = {processCascades<1, kUnitGains>, processCascades<2, kUnitGains>,
                                              processCascades<3, kUnitGains>, processCascades<4, kUnitGains>,
                                              processCascades<5, kUnitGains>, processCascades<6, kUnitGains>,
                                              processCascades<7, kUnitGains>, processCascades<8, kUnitGains>};
#undef DSP_SHUFFLE
#endif
} // namespace

void ToneLadder::process(const float* const* in, float* const* out, int n) noexcept
{
    cutoffSmoother.process(n);
    resonanceSmoother.process(n);
    for (ParamSmoother& s : mixSmoothers)
        s.process(n);
    if (n < 1)
        return;

#if DSP_HAS_LANES
    const size_t count = upFilter.sections.size();
    if (count != downFilter.sections.size() || count < 1 || count > kMaxFastSections ||
        ladderFactor > static_cast<uint64_t>(kMaxFastFactor))
        return processAnyCascade(*this, in, out, n);
    if (drive == 1.0f && scale == 1.0f)
        kernels<true>[count - 1](*this, in, out, n);
    else
        kernels<false>[count - 1](*this, in, out, n);
#else
    processAnyCascade(*this, in, out, n);
#endif
}
} // namespace dsp
