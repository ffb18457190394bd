/*
 * Checks low-pass filter designs for four filter types by comparing them with figures from filter
 * theory. Small helpers turn a band into designer settings, then count the order of the resulting
 * sections and work out their gain in dB from the coefficients alone, so a response can be judged
 * without running samples. Tests of the design read the result of designLowpassSections(). Tests
 * of the running filter call design() first, which fills the sections and the memories of both
 * channels, and then feed process() one sample and one channel at a time.
 */
#include "IirDesigner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
constexpr double kPi = 3.141592653589793;

struct Band
{
    // Ripple and attenuation are gains, so both are negative: -1.0 allows a 1 dB pass band ripple.
    // The edges must satisfy passEdgeHz < stopEdgeHz < sampleRate / 2, since they are warped with
    // a tangent that blows up at half the rate.
    double sampleRate, passEdgeHz, stopEdgeHz, rippleDb, attenuationDb;
};

constexpr Band kDefaultBand{48000.0, 20000.0, 22000.0, -1.0, -120.0};
// The tone filter's resampler at an internal rate of 44100 Hz.
constexpr Band kToneBand{88200.0, 20000.0, 22049.0, -0.009999999776482582, -90.0};

dsp::IirDesigner makeDesigner(int32_t type, const Band& band)
{
    // Only settings are copied here. The caller still has to call design() before process(), or
    // designLowpassSections() to get the coefficients.
    dsp::IirDesigner d;
    d.filterType = type;
    d.sampleRate = band.sampleRate;
    d.passEdgeHz = band.passEdgeHz;
    d.stopEdgeHz = band.stopEdgeHz;
    d.rippleDb = band.rippleDb;
    d.attenuationDb = band.attenuationDb;
    return d;
}

bool isFirstOrder(const dsp::SosSection& s)
{
    // The comparison is exact on purpose: a real pole is stored as a section whose second-order
    // terms are exactly zero, not merely small.
    return s.b2 == 0.0 && s.a2 == 0.0;
}

int orderOf(const std::vector<dsp::SosSection>& sections)
{
    // Example: 11 sections with one of first order give 1 + 10 * 2 = 21.
    int order = 0;
    for (const auto& s : sections)
        order += isFirstOrder(s) ? 1 : 2;
    return order;
}

// Gain of the cascade at frequency f, from the coefficients.
double magnitudeDb(const std::vector<dsp::SosSection>& sections, double f, double fs)
{
    // z1 is one sample of delay at frequency f, a point on the unit circle: 1 at DC and -1 at half
    // the sample rate.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    const std::complex<double> z2 = z1 * z1;
    std::complex<double> h = 1.0;
    for (const auto& s : sections)
        h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    // A zero of the filter exactly at f gives minus infinity, which still passes an upper limit on
    // the stop band.
    return 20.0 * std::log10(std::abs(h));
}

struct GainRange
{
    // Starting beyond all realistic gains lets the first measured value replace both ends.
    double lo = 1e300, hi = -1e300;
};

GainRange gainRange(const std::vector<dsp::SosSection>& sections, double fs, double from, double to, int points)
{
    GainRange range;
    // The end is included, so points + 1 gains are taken and both band edges are measured. From 0
    // to 20000 Hz with 40000 points the step is 0.5 Hz.
    for (int i = 0; i <= points; ++i)
    {
        const double db = magnitudeDb(sections, from + (to - from) * i / points, fs);
        range.lo = std::min(range.lo, db);
        range.hi = std::max(range.hi, db);
    }
    return range;
}

std::vector<float> noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v)
        x = dist(rng);
    return v;
}
} // namespace

TEST(EllipticFunctions, MatchKnownValuesAndInvertEachOther)
{
    double K = 0.0, Kp = 0.0;
    // The argument is the modulus k, not k squared, and the second result is the integral of the
    // complementary modulus sqrt(1 - k * k). Passing k squared by mistake would fail here.
    dsp::ellipticIntegrals(0.5, K, Kp);
    EXPECT_NEAR(K, 1.6857503548125961, 1e-12);
    EXPECT_NEAR(Kp, 2.1565156474996432, 1e-12);
    // At sqrt(0.5) the modulus equals its complement, so both integrals must agree.
    dsp::ellipticIntegrals(std::sqrt(0.5), K, Kp);
    EXPECT_NEAR(K, 1.8540746773013719, 1e-12);
    EXPECT_NEAR(Kp, K, 1e-12);

    const double k = 0.8;
    // Arguments are counted in quarter periods, not radians or multiples of K: sn reaches 1 at u =
    // 1, where cd, which starts at 1, reaches 0.
    EXPECT_NEAR(std::abs(dsp::ellipticSn(1.0, k) - 1.0), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(dsp::ellipticCd(0.0, k) - 1.0), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(dsp::ellipticCd(1.0, k)), 0.0, 1e-12);
    for (const std::complex<double> u :
         {std::complex<double>(0.3, 0.0), std::complex<double>(0.25, 0.4), std::complex<double>(0.0, 0.7)})
    {
        // cd is sn shifted by a quarter period.
        EXPECT_NEAR(std::abs(dsp::ellipticCd(u, k) - dsp::ellipticSn(1.0 - u, k)), 0.0, 1e-12);
        // sn is periodic, so the round trip can return u itself only near the origin; the chosen
        // values lie there.
        EXPECT_NEAR(std::abs(dsp::ellipticInverse(dsp::ellipticSn(u, k), k) - u), 0.0, 1e-10);
    }
}

TEST(IirDesigner, OutputsZeroUntilDesigned)
{
    // design() is deliberately not called: the expected output is exact silence, not the input
    // passed through.
    dsp::IirDesigner d;
    for (float x : {1.0f, -0.5f, 1000.0f})
    {
        EXPECT_EQ(d.process(x, 0), 0.0f);
        EXPECT_EQ(d.process(x, 1), 0.0f);
    }
}

TEST(IirDesigner, DefaultBandOrders)
{
    // Expected orders follow from the warped edges tan(75 deg) = 3.732 and tan(82.5 deg) = 7.596.
    // Butterworth needs about 20.4, rounded up to 21, and both Chebyshev types about 11.4, rounded
    // up to 12. Pairs of poles share a section, so 21 takes 11 sections.
    struct Case
    {
        int32_t type;
        int order;
        size_t sections;
    };
    // Values outside the four types design as Butterworth.
    for (const Case& c : {Case{dsp::butterworth, 21, 11}, Case{dsp::chebyshev1, 12, 6}, Case{dsp::chebyshev2, 12, 6},
                          Case{dsp::elliptic, 8, 4}, Case{7, 21, 11}, Case{-1, 21, 11}})
    {
        SCOPED_TRACE(c.type);
        const auto sections = makeDesigner(c.type, kDefaultBand).designLowpassSections();
        // This has to stop the test on failure, because front() below needs a section to exist.
        ASSERT_EQ(sections.size(), c.sections);
        EXPECT_EQ(orderOf(sections), c.order);
        if (c.order % 2 == 1)
        {
            EXPECT_TRUE(isFirstOrder(sections.front())); // the real pole comes first
        }
        for (size_t i = (c.order % 2 == 1) ? 1 : 0; i < sections.size(); ++i)
            EXPECT_FALSE(isFirstOrder(sections[i]));
    }
}

TEST(IirDesigner, ToneFilterBand)
{
    // The order comes from the ratio of the elliptic integrals of the two moduli.
    const double k = std::tan(kToneBand.passEdgeHz * kPi / kToneBand.sampleRate) /
                     std::tan(kToneBand.stopEdgeHz * kPi / kToneBand.sampleRate);
    // The factor is 0.05 held as a float and widened to double. It turns dB into an amplitude
    // ratio, so gp is about 0.99885.
    const double gp = std::pow(10.0, kToneBand.rippleDb * 0.05000000074505806);
    const double gs = std::pow(10.0, kToneBand.attenuationDb * 0.05000000074505806);
    // k1 compares the ripple allowed in the pass band with that in the stop band: about 0.0480 /
    // 31623 = 1.5e-6. A smaller k1 or a k nearer to 1 raises the order.
    const double k1 = std::sqrt(1.0 / (gp * gp) - 1.0) / std::sqrt(1.0 / (gs * gs) - 1.0);
    double K = 0.0, Kp = 0.0, K1 = 0.0, K1p = 0.0;
    dsp::ellipticIntegrals(k, K, Kp);
    dsp::ellipticIntegrals(k1, K1, K1p);
    // The order must be a whole number, so 11.76 becomes 12, which is six second-order sections.
    EXPECT_NEAR(K1p * K / (K1 * Kp), 11.76, 0.005);

    const auto sections = makeDesigner(dsp::elliptic, kToneBand).designLowpassSections();
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(orderOf(sections), 12);
    for (size_t i = 1; i < sections.size(); ++i)
        EXPECT_GT(sections[i - 1].a2, sections[i].a2); // pole radii fall: sharpest section first

    // Gains are relative to DC, which lies in a ripple valley for this even order, so the pass
    // band runs from 0 up to +0.01 dB instead of below zero.
    const GainRange pass = gainRange(sections, kToneBand.sampleRate, 0.0, 20000.0, 40000);
    EXPECT_GE(pass.lo, -1e-9);
    EXPECT_LE(pass.hi, 0.01 + 1e-9);
    EXPECT_GT(pass.hi, 0.0099); // the ripple is used, not wasted
    // An order of 12 exceeds the 11.76 required, and the surplus pushes the stop band below the
    // -90 dB asked for.
    const GainRange stop = gainRange(sections, kToneBand.sampleRate, 22049.0, 44100.0, 44100);
    EXPECT_LE(stop.hi, -90.14);

    // The same fractions of an internal rate of 48000 Hz give the same order.
    const auto at48k = makeDesigner(dsp::elliptic, {96000.0, 48000.0 * 0.45351472f, 48000.0 * 0.49997732f,
                                                    kToneBand.rippleDb, kToneBand.attenuationDb})
                           .designLowpassSections();
    // The order depends on the edges only as fractions of the sample rate, and 20000 / 44100 =
    // 0.45351 is kept here.
    EXPECT_EQ(orderOf(at48k), 12);

    // Without oversampling the edges sit close to the Nyquist frequency: a single section.
    const auto at88k =
        makeDesigner(dsp::elliptic, {88200.0, 40000.0, 44098.0, kToneBand.rippleDb, kToneBand.attenuationDb})
            .designLowpassSections();
    // Warping makes this gap huge: the tangents are about 6.8 and 14000, so the required order is
    // only about 1.6, rounded up to 2.
    ASSERT_EQ(at88k.size(), 1u);
    EXPECT_EQ(orderOf(at88k), 2);
}

TEST(IirDesigner, BandEdgesPerType)
{
    // An odd-order design of each equiripple type besides the even default ones.
    constexpr Band kOddBand{48000.0, 8000.0, 11000.0, -0.5, -60.0};
    for (const Band& band : {kDefaultBand, kOddBand, kToneBand})
        for (int32_t type : {dsp::butterworth, dsp::chebyshev1, dsp::chebyshev2, dsp::elliptic})
        {
            SCOPED_TRACE(testing::Message() << "type " << type << ", pass edge " << band.passEdgeHz);
            const auto sections = makeDesigner(type, band).designLowpassSections();
            const int order = orderOf(sections);

            // At DC z is 1, so a section's gain is the sum of its b terms over the sum of its a
            // terms. Each section is scaled to 1 by itself, not just the cascade as a whole.
            for (const auto& s : sections)
                EXPECT_NEAR((s.b0 + s.b1 + s.b2) / (1.0 + s.a1 + s.a2), 1.0, 1e-9);
            EXPECT_NEAR(magnitudeDb(sections, 0.0, band.sampleRate), 0.0, 1e-9);

            const double ripple = -band.rippleDb;
            const double atPassEdge = magnitudeDb(sections, band.passEdgeHz, band.sampleRate);
            const GainRange pass = gainRange(sections, band.sampleRate, 0.0, band.passEdgeHz, 20000);
            const GainRange stop = gainRange(sections, band.sampleRate, band.stopEdgeHz, band.sampleRate / 2.0, 20000);
            EXPECT_LE(stop.hi, band.attenuationDb + 1e-6);
            if (type == dsp::chebyshev1 || type == dsp::elliptic)
            {
                // DC sits on a ripple peak for an odd order and in a ripple valley for an even one.
                const double lo = order % 2 == 1 ? -ripple : 0.0;
                // With 1 dB of ripple an odd order stays within -1..0 dB and an even one within
                // 0..+1 dB. In both cases the pass edge sits at the lower bound.
                EXPECT_GE(pass.lo, lo - 1e-6);
                EXPECT_LE(pass.hi, lo + ripple + 1e-6);
                EXPECT_NEAR(atPassEdge, lo, 1e-6);
            }
            else if (type == dsp::butterworth)
            {
                // Butterworth meets the pass edge exactly, so the surplus from rounding the order
                // up goes into the stop band.
                EXPECT_NEAR(atPassEdge, band.rippleDb, 1e-6);
            }
            else
            {
                // Chebyshev type 2 is pinned at the stop edge instead, so its pass band may only
                // be better than the ripple allows.
                EXPECT_GE(pass.lo, band.rippleDb);
                EXPECT_NEAR(magnitudeDb(sections, band.stopEdgeHz, band.sampleRate), band.attenuationDb, 1e-5);
            }
        }
}

TEST(IirDesigner, ProcessRunsTheCascade)
{
    // The cascade as its transfer functions: the first samples of an impulse response, computed
    // section by section in a direct form.
    auto d = makeDesigner(dsp::elliptic, kDefaultBand);
    d.design();
    std::vector<double> v(64, 0.0);
    v[0] = 1.0;
    for (const auto& s : d.sections)
    {
        std::vector<double> y(v.size());
        for (size_t i = 0; i < v.size(); ++i)
        {
            // Samples before the first count as zero, which is why the delayed terms wait for i >=
            // 1 and i >= 2.
            y[i] = s.b0 * v[i];
            if (i >= 1)
                y[i] += s.b1 * v[i - 1] - s.a1 * y[i - 1];
            if (i >= 2)
                y[i] += s.b2 * v[i - 2] - s.a2 * y[i - 2];
        }
        // The output of this section is the input of the next.
        v = y;
    }
    // Each call moves the filter's memory on, so process() must run once per sample, in order.
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(d.process(i == 0 ? 1.0f : 0.0f, 1), static_cast<float>(v[i]), 1e-6) << i;
}

TEST(IirDesigner, ChannelsKeepSeparateMemories)
{
    const auto a = noise(2000, 1);
    const auto b = noise(2000, 2);
    auto shared = makeDesigner(dsp::elliptic, kToneBand);
    // Copied before either is designed, so both start from the same settings with empty memories.
    auto alone = shared;
    shared.design();
    alone.design();
    for (size_t i = 0; i < a.size(); ++i)
    {
        // The result is dropped: the call is there to disturb channel 0, and a leak into channel 1
        // would break the exact match below.
        shared.process(a[i], 0);
        ASSERT_EQ(shared.process(b[i], 1), alone.process(b[i], 1)) << i;
    }
}

TEST(IirDesigner, NewDesignClearsBothChannels)
{
    auto d = makeDesigner(dsp::elliptic, kToneBand);
    d.design();
    const auto a = noise(500, 3);
    // Fills both memories with different values, so leftovers would show after the second design.
    for (float x : a)
    {
        d.process(x, 0);
        d.process(-x, 1);
    }
    d.design();
    auto fresh = makeDesigner(dsp::elliptic, kToneBand);
    fresh.design();
    for (int c = 0; c < 2; ++c)
    {
        ASSERT_EQ(d.channelStates[c].size(), d.sections.size());
        for (float x : a)
            ASSERT_EQ(d.process(x, c), fresh.process(x, c));
    }

    // A design of another order resizes both channels' memories with it.
    d.passEdgeHz = 15000.0;
    // The lower pass edge widens the transition band, so fewer sections are needed.
    d.design();
    EXPECT_EQ(d.channelStates[0].size(), d.sections.size());
    EXPECT_EQ(d.channelStates[1].size(), d.sections.size());
    // No sample has run since the design, so the new memories must still be zero.
    for (const auto& states : d.channelStates)
        for (const auto& s : states)
            EXPECT_TRUE(s.z1 == 0.0 && s.z2 == 0.0);
}
