/*
 * Designs a digital low-pass from band limits and runs it sample by sample. The limits are
 * prewarped to analog frequencies, the order follows from them, and analog poles and zeros are
 * mapped to the z-plane and packed into sections. Elliptic designs use the Landen helpers for
 * their order and roots. Changed fields take effect only after design(), which also sizes the
 * filter memories that process relies on.
 */
#include "IirDesigner.h"

#include <cmath>

namespace dsp
{
namespace
{
using Complex = std::complex<double>;

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTwoOverPi = 0.6366197723675814;

// A fixed count instead of a convergence test keeps every design reproducible bit for bit.
constexpr int kLandenSteps = 4;

using LandenModuli = double[kLandenSteps + 1];

// Each step maps a modulus to a much smaller one: 0.8 gives (0.8 / 1.6)^2 = 0.25, then about
// 0.016, then about 0.000065. The input must lie from 0 to below 1; above 1 the root is NaN.
void landenModuli(double k, LandenModuli& v)
{
    v[0] = k;
    for (int n = 1; n <= kLandenSteps; ++n)
    {
        const double t = v[n - 1] / (1.0 + std::sqrt(1.0 - v[n - 1] * v[n - 1]));
        v[n] = t * t;
    }
}

double completeIntegral(double k)
{
    LandenModuli v;
    landenModuli(k, v);
    double K = kHalfPi;
    for (int n = 1; n <= kLandenSteps; ++n)
        K *= 1.0 + v[n];
    return K;
}

Complex timesHalfPi(Complex u)
{
    return {u.real() * kHalfPi, u.imag() * kHalfPi};
}

Complex complexCos(Complex z)
{
    return {std::cos(z.real()) * std::cosh(z.imag()), -(std::sin(z.real()) * std::sinh(z.imag()))};
}

Complex complexSin(Complex z)
{
    return {std::sin(z.real()) * std::cosh(z.imag()), std::cos(z.real()) * std::sinh(z.imag())};
}

// Descending Landen transformation from the circular function of u to its elliptic counterpart.
Complex descend(Complex w, double k)
{
    LandenModuli v;
    landenModuli(k, v);
    // Starts at the smallest modulus, where circular and elliptic functions practically coincide,
    // and works back to k. The order cannot be reversed.
    for (int n = kLandenSteps; n >= 1; --n)
        w = (1.0 + v[n]) / (v[n] * w + 1.0 / w);
    return w;
}

double squaredMagnitude(Complex z)
{
    return z.real() * z.real() + z.imag() * z.imag();
}

// Bilinear map of an analog root at the prewarped frequency scale.
Complex bilinear(Complex s)
{
    return (1.0 + s) / (1.0 - s);
}
} // namespace

void ellipticIntegrals(double k, double& K, double& Kprime)
{
    K = completeIntegral(k);
    Kprime = completeIntegral(std::sqrt(1.0 - k * k));
}

std::complex<double> ellipticCd(std::complex<double> u, double k)
{
    return descend(complexCos(timesHalfPi(u)), k);
}

std::complex<double> ellipticSn(std::complex<double> u, double k)
{
    return descend(complexSin(timesHalfPi(u)), k);
}

std::complex<double> ellipticInverse(std::complex<double> w, double k)
{
    LandenModuli v;
    landenModuli(k, v);
    // Undoes the steps of descend in the opposite order, from k down to the smallest modulus,
    // where the arcsine is accurate enough.
    for (int n = 1; n <= kLandenSteps; ++n)
    {
        const Complex vw = v[n - 1] * w;
        w = 2.0 * w / ((1.0 + std::sqrt(1.0 - vw * vw)) * (1.0 + v[n]));
    }
    return kTwoOverPi * std::asin(w);
}

std::vector<SosSection> IirDesigner::designLowpassSections() const
{
    // Unknown types are settled here so that the order formula and both switches agree on
    // butterworth.
    const int32_t type = (filterType >= butterworth && filterType <= elliptic) ? filterType : butterworth;
    const double fs = sampleRate;
    // The tangent cancels the frequency warping of bilinear, so both edges land exactly where
    // requested. They must satisfy 0 < pass < stop < half the sample rate.
    const double Wp = std::tan(passEdgeHz * kPi / fs);
    const double Ws = std::tan(stopEdgeHz * kPi / fs);

    // The decibel factor is the single-precision 0.05, widened.
    const double dbFactor = static_cast<double>(0.05f);
    const double Gp = std::pow(10.0, rippleDb * dbFactor);
    const double Gs = std::pow(10.0, attenuationDb * dbFactor);
    // Both gains must be below 0 dB to give a positive root. At -1 dB, ep is about 0.509; at -120
    // dB, es is about 1000000.
    const double ep = std::sqrt(1.0 / (Gp * Gp) - 1.0);
    const double es = std::sqrt(1.0 / (Gs * Gs) - 1.0);
    const double k = Wp / Ws;
    const double k1 = ep / es;

    double ratio = 0.0;
    if (type == chebyshev1 || type == chebyshev2)
    {
        ratio = std::acosh(1.0 / k1) / std::acosh(1.0 / k);
    }
    else if (type == elliptic)
    {
        double K = 0.0, Kp = 0.0, K1 = 0.0, K1p = 0.0;
        ellipticIntegrals(k, K, Kp);
        ellipticIntegrals(k1, K1, K1p);
        ratio = (K1p * K) / (K1 * Kp);
    }
    else
    {
        ratio = std::log(1.0 / k1) / std::log(1.0 / k);
    }

    // Rounding up meets the limits with the smallest whole order. The default fields give a
    // butterworth ratio of about 20.4, hence N = 21: one first-order section and ten pairs.
    const uint64_t N = static_cast<uint64_t>(std::ceil(ratio));
    const uint64_t r = N % 2;
    const uint64_t L = (N - r) / 2;
    const double order = static_cast<double>(N);
    const Complex j(0.0, 1.0);

    // The real pole of an odd order, and the analog pole and zero of second-order section i.
    Complex p0;
    double a = 0.0;
    Complex aElliptic;
    switch (type)
    {
    case chebyshev1:
        a = std::asinh(1.0 / ep) / (order * kHalfPi);
        p0 = -(Wp * std::sinh(a * kHalfPi));
        break;
    case chebyshev2:
        // This type is scaled from the stop edge: k / Wp equals 1 / Ws.
        a = std::asinh(es) / (order * kHalfPi);
        p0 = -1.0 / (std::sinh(a * kHalfPi) * (k / Wp));
        break;
    case elliptic:
        aElliptic = -j * ellipticInverse(j / ep, k1) / order;
        p0 = j * Wp * ellipticSn(j * aElliptic, k);
        break;
    default:
        p0 = -(std::pow(ep, -1.0 / order) * Wp);
        break;
    }

    std::vector<SosSection> result;
    result.reserve(static_cast<size_t>(L + r));

    // Even orders have no real pole, so p0 goes unused then.
    if (r == 1)
    {
        const Complex pz = bilinear(p0);
        // The zero at z = -1 doubles the numerator at DC, hence the half: a pole at 0.5 gives g0 =
        // 0.25 and a DC gain of 0.5 / 0.5 = 1.
        const Complex g0 = (1.0 - pz) * 0.5;
        result.push_back({g0.real(), g0.real(), 0.0, 1.0, -pz.real(), 0.0});
    }

    for (uint64_t i = 1; i <= L; ++i)
    {
        // u stays between 0 and 1 and grows with i, so the pairs run from the sharpest resonance
        // to the broadest.
        const double u = static_cast<double>(2 * i - 1) / order;
        Complex p;
        Complex zq(-1.0, 0.0); // zeros at infinity land on z = -1
        switch (type)
        {
        case chebyshev1:
            // The negative imaginary part places the pole in the left half-plane, which bilinear
            // maps inside the unit circle.
            p = j * Wp * complexCos(timesHalfPi(Complex(u, -a)));
            break;
        case chebyshev2:
        {
            const Complex jq = j * (k / Wp);
            p = 1.0 / (jq * complexCos(timesHalfPi(Complex(u, -a))));
            zq = bilinear(1.0 / (jq * complexCos(timesHalfPi(Complex(u, 0.0)))));
            break;
        }
        case elliptic:
        {
            const Complex zeta = ellipticCd(Complex(u, 0.0), k);
            p = j * Wp * ellipticCd(Complex(u, 0.0) - j * aElliptic, k);
            zq = bilinear(j * Wp / (k * zeta));
            break;
        }
        default:
        {
            const double W0 = std::pow(ep, -1.0 / order) * Wp;
            const double theta = u * kHalfPi;
            p = Complex(-W0 * std::sin(theta), W0 * std::cos(theta));
            break;
        }
        }

        const Complex zp = bilinear(p);
        // One root stands for its conjugate pair, so the squared magnitude of this ratio is the
        // gain that makes the section unity at DC.
        const Complex g = (1.0 - zp) / (1.0 - zq);
        const double gMagnitude = std::hypot(g.real(), g.imag());
        const double G = gMagnitude * gMagnitude;
        result.push_back(
            {G, -2.0 * zq.real() * G, squaredMagnitude(zq) * G, 1.0, -2.0 * zp.real(), squaredMagnitude(zp)});
    }
    return result;
}

// Allocates and replaces what process reads, so the two must not run at the same time.
void IirDesigner::design()
{
    sections = designLowpassSections();
    for (auto& states : channelStates)
    {
        states.resize(sections.size());
        // resize keeps existing entries, so old memories are cleared explicitly.
        for (SectionState& s : states)
            s = SectionState{};
    }
}

float IirDesigner::process(float x, int channel) noexcept
{
    const size_t count = sections.size();
    if (count == 0)
        return 0.0f;

    const SosSection* s = sections.data();
    SectionState* state = channelStates[channel].data();
    double v = x;
    for (size_t i = 0; i < count; ++i)
    {
        const double y = s[i].b0 * v + state[i].z1;
        // z1 needs the previous z2, so it is updated first.
        state[i].z1 = s[i].b1 * v + state[i].z2 - s[i].a1 * y;
        state[i].z2 = s[i].b2 * v - s[i].a2 * y;
        v = y;
    }
    return static_cast<float>(v);
}
} // namespace dsp
