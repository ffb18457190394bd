/*
 * Filters a signal in place with one of seven second-order responses whose frequency, Q and gain
 * may glide. process renders the three smoothers, turns their values into coefficients through
 * design, and runs the recursion on s1 and s2, which carry over between calls. prepare must come
 * first: it sets k, which design needs, and gives the smoothers a usable coefficient.
 */
#include "ShapeBiquad.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace dsp
{
namespace
{
// Single-precision pi and sqrt(2), widened: the designs are tuned to these values.
constexpr double kPi = 3.1415927410125732;
constexpr double kSqrt2 = 1.4142135381698608;

// Comparing bits rather than floats lets a NaN match itself, so it does not force a new design on
// each sample; +0 and -0 count as different, which costs only a redesign.
inline uint32_t bitsOf(float v) noexcept
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
} // namespace

// Only the targets move here; the smoothers' current values and coefficients are still 0 until
// prepare snaps them. Gain keeps its default of 0 dB.
ShapeBiquad::ShapeBiquad() noexcept
{
    freqSmoother.setTarget(100.0f);
    qSmoother.setTarget(0.707f);
}

void ShapeBiquad::prepare(float fs) noexcept
{
    k = static_cast<double>(1.0f / fs);
    s1 = 0.0;
    s2 = 0.0;
    freqSmoother.prepare(fs);
    qSmoother.prepare(fs);
    gainSmoother.prepare(fs);
}

BiquadCoeffs ShapeBiquad::design(float freqHz, float q, float gainDb) const noexcept
{
    // The tangent makes the digital corner land exactly on freqHz after the bilinear transform. At
    // a quarter of the sample rate K is tan(pi / 4) = 1. It grows without bound towards half the
    // sample rate, so freqHz must stay below that.
    const double K = std::tan(static_cast<double>(freqHz) * kPi * k);
    const double Q = q;
    const double g = gainDb;

    switch (type)
    {
    case highPass:
    {
        const double n = 1.0 / (1.0 + K / Q + K * K);
        return {n, -2.0 * n, n, 2.0 * (K * K - 1.0) * n, (1.0 - K / Q + K * K) * n};
    }
    case bandPass:
    {
        // The K / Q factor in the numerator gives a gain of 1 at the centre frequency, whatever Q
        // is.
        const double n = 1.0 / (1.0 + K / Q + K * K);
        return {K / Q * n, 0.0, -(K / Q) * n, 2.0 * (K * K - 1.0) * n, (1.0 - K / Q + K * K) * n};
    }
    case notch:
    {
        const double n = 1.0 / (1.0 + K / Q + K * K);
        return {(1.0 + K * K) * n, 2.0 * (K * K - 1.0) * n, (1.0 + K * K) * n, 2.0 * (K * K - 1.0) * n,
                (1.0 - K / Q + K * K) * n};
    }
    case peak:
    {
        // A comes from the magnitude of the gain, so it is at least 1: both +6 dB and -6 dB give
        // about 1.995. A cut swaps the boost's numerator and denominator, which makes it the exact
        // inverse of the boost of equal size.
        const double A = std::pow(10.0, std::fabs(g) / 20.0);
        if (g >= 0.0)
        {
            const double n = 1.0 / (1.0 + K / Q + K * K);
            return {(1.0 + A * K / Q + K * K) * n, 2.0 * (K * K - 1.0) * n, (1.0 - A * K / Q + K * K) * n,
                    2.0 * (K * K - 1.0) * n, (1.0 - K / Q + K * K) * n};
        }
        const double n = 1.0 / (1.0 + A * K / Q + K * K);
        return {(1.0 + K / Q + K * K) * n, 2.0 * (K * K - 1.0) * n, (1.0 - K / Q + K * K) * n, 2.0 * (K * K - 1.0) * n,
                (1.0 - A * K / Q + K * K) * n};
    }
    case lowShelf:
    {
        const double A = std::pow(10.0, std::fabs(g) / 20.0);
        // The shelves use fixed damping terms, kSqrt2 and this one, and ignore Q. A boost has gain
        // A at 0 Hz and 1 at half the sample rate.
        const double r = std::sqrt(2.0 * A);
        if (g >= 0.0)
        {
            const double n = 1.0 / (1.0 + kSqrt2 * K + K * K);
            return {(1.0 + r * K + A * K * K) * n, 2.0 * (A * K * K - 1.0) * n, (1.0 - r * K + A * K * K) * n,
                    2.0 * (K * K - 1.0) * n, (1.0 - kSqrt2 * K + K * K) * n};
        }
        const double n = 1.0 / (1.0 + r * K + A * K * K);
        return {(1.0 + kSqrt2 * K + K * K) * n, 2.0 * (K * K - 1.0) * n, (1.0 - kSqrt2 * K + K * K) * n,
                2.0 * (A * K * K - 1.0) * n, (1.0 - r * K + A * K * K) * n};
    }
    case highShelf:
    {
        const double A = std::pow(10.0, std::fabs(g) / 20.0);
        const double r = std::sqrt(2.0 * A);
        if (g >= 0.0)
        {
            const double n = 1.0 / (1.0 + kSqrt2 * K + K * K);
            return {(A + r * K + K * K) * n, 2.0 * (K * K - A) * n, (A - r * K + K * K) * n, 2.0 * (K * K - 1.0) * n,
                    (1.0 - kSqrt2 * K + K * K) * n};
        }
        // For a cut the A polynomial is the denominator, so n must divide by its leading term to
        // keep a0 at 1.
        const double n = 1.0 / (A + r * K + K * K);
        return {(1.0 + kSqrt2 * K + K * K) * n, 2.0 * (K * K - 1.0) * n, (1.0 - kSqrt2 * K + K * K) * n,
                2.0 * (K * K - A) * n, (A - r * K + K * K) * n};
    }
    default: // lowPass and any value outside the enumeration
    {
        // With K = 1 and Q = 0.707, n is about 0.293, giving b = 0.293, 0.586, 0.293, a1 = 0 and
        // a2 = 0.172; both sums are 1.172, so the gain at 0 Hz is 1.
        const double n = 1.0 / (1.0 + K / Q + K * K);
        return {K * K * n, 2.0 * K * K * n, K * K * n, 2.0 * (K * K - 1.0) * n, (1.0 - K / Q + K * K) * n};
    }
    }
}

void ShapeBiquad::process(float* signal, int n) noexcept
{
    freqSmoother.process(n);
    qSmoother.process(n);
    gainSmoother.process(n);

    const float* freq = freqSmoother.buffer;
    const float* q = qSmoother.buffer;
    const float* gain = gainSmoother.buffer;

    // design() is a pure function of its three inputs (k and type stay fixed during the call),
    // so the last set is reused while the inputs repeat bit for bit: a settled filter designs
    // once per chunk.
    BiquadCoeffs c{};
    uint32_t lastFreq = 0, lastQ = 0, lastGain = 0;
    // Needed because the zero start values equal the bits of 0.0f, which would otherwise pass for
    // a match and leave c all zero.
    bool haveDesign = false;
    double z1 = s1, z2 = s2;
    for (int i = 0; i < n; ++i)
    {
        const uint32_t f = bitsOf(freq[i]), qq = bitsOf(q[i]), g = bitsOf(gain[i]);
        if (!haveDesign || f != lastFreq || qq != lastQ || g != lastGain)
        {
            c = design(freq[i], q[i], gain[i]);
            lastFreq = f;
            lastQ = qq;
            lastGain = g;
            haveDesign = true;
        }
        const double x = signal[i];
        const double y = x * c.b0 + z1;
        // z1 takes the old z2, so it must be updated first.
        z1 = (x * c.b1 + z2) - c.a1 * y;
        z2 = x * c.b2 - c.a2 * y;
        signal[i] = static_cast<float>(y);
    }
    s1 = z1;
    s2 = z2;
}
} // namespace dsp
