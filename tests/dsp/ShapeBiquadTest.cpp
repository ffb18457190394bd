/*
 * Tests ShapeBiquad on two levels. The coefficients returned by design are evaluated as a transfer
 * function at chosen frequencies, where each filter type has a known gain; the signal path in
 * process is checked through step responses and against processWithFreshDesigns. Controls reach
 * process through three smoothers, so a test that wants constant coefficients sets the targets
 * first and then calls prepare, which snaps the smoothers and clears the two states. design takes
 * its frequency, Q and gain as arguments, and uses k from prepare and the current type.
 */
#include "ShapeBiquad.h"
#include "ShapeBiquadPlain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace
{
constexpr float kFs = 48000.0f;
constexpr double kPi = 3.14159265358979323846;

// Evaluates the transfer function on the unit circle, with z1 standing for a delay of one sample.
// The leading denominator coefficient is normalised to 1; omega is in radians per sample, so pi is
// half the sample rate.
std::complex<double> response(const dsp::BiquadCoeffs& c, double omega)
{
    const std::complex<double> z1 = std::polar(1.0, -omega), z2 = z1 * z1;
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

// The targets must be set before prepare, which snaps the smoothers to them; otherwise the filter
// would glide from its initial settings during the test.
dsp::ShapeBiquad preparedFilter(int type, float freq, float q, float gain)
{
    dsp::ShapeBiquad f;
    f.type = type;
    f.freqSmoother.setTarget(freq);
    f.qSmoother.setTarget(q);
    f.gainSmoother.setTarget(gain);
    f.prepare(kFs);
    return f;
}

// Stricter than ==: it tells 0.0 from -0.0 and accepts equal NaN patterns.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

TEST(ShapeBiquad, ConstructionStartsAtOneHundredHertzAndQ0707)
{
    const dsp::ShapeBiquad f;
    // The period is rounded to single precision before it is widened, so 1.0 / 44100.0 in double
    // would not match.
    EXPECT_EQ(f.k, static_cast<double>(1.0f / 44100.0f));
    EXPECT_EQ(f.k, 2.2675736545352265e-05);
    EXPECT_EQ(f.type, dsp::lowPass);
    EXPECT_EQ(f.freqSmoother.cutoffHz, 1.0f);
    EXPECT_EQ(f.freqSmoother.target, 100.0f);
    EXPECT_TRUE(f.freqSmoother.dirty);
    EXPECT_EQ(f.qSmoother.cutoffHz, 5.0f);
    EXPECT_EQ(f.qSmoother.target, 0.707f);
    EXPECT_TRUE(f.qSmoother.dirty);
    EXPECT_EQ(f.gainSmoother.target, 0.0f);
    // A gain of 0 equals the target a new smoother already has, so nothing is pending here, unlike
    // for frequency and Q.
    EXPECT_FALSE(f.gainSmoother.dirty);
}

TEST(ShapeBiquad, PreparationClearsStatesAndWidensTheSinglePrecisionPeriod)
{
    dsp::ShapeBiquad f;
    f.s1 = 0.5;
    f.s2 = -0.5;
    f.prepare(kFs);
    EXPECT_EQ(f.k, static_cast<double>(1.0f / kFs));
    EXPECT_EQ(f.s1, 0.0);
    EXPECT_EQ(f.s2, 0.0);
    EXPECT_EQ(f.freqSmoother.current, 100.0f);
    EXPECT_EQ(f.qSmoother.current, 0.707f);
}

TEST(ShapeBiquad, UnknownTypesDesignTheLowPass)
{
    dsp::ShapeBiquad f;
    f.prepare(kFs);
    const dsp::BiquadCoeffs lp = f.design(250.0f, 2.0f, 3.0f);
    // Values on both sides of the valid range must take the low-pass branch, down to the last bit.
    for (int type : {7, -1, 1000})
    {
        f.type = type;
        const dsp::BiquadCoeffs c = f.design(250.0f, 2.0f, 3.0f);
        EXPECT_TRUE(sameBits(c.b0, lp.b0) && sameBits(c.b1, lp.b1) && sameBits(c.b2, lp.b2) && sameBits(c.a1, lp.a1) &&
                    sameBits(c.a2, lp.a2))
            << type;
    }
}

TEST(ShapeBiquad, LowPassHasUnityGainAtDcAndSettlesToAStep)
{
    auto f = preparedFilter(dsp::lowPass, 100.0f, 0.707f, 0.0f);
    const dsp::BiquadCoeffs c = f.design(100.0f, 0.707f, 0.0f);
    // At DC each delay term is 1, so the gain is (b0 + b1 + b2) / (1 + a1 + a2). Equal sums mean
    // unity gain.
    EXPECT_NEAR(c.b0 + c.b1 + c.b2, 1.0 + c.a1 + c.a2, 1e-15);
    // A numerator of b0 * (1 + z1)^2 puts a double zero at half the sample rate.
    EXPECT_EQ(c.b1, 2.0 * c.b0);
    EXPECT_EQ(c.b2, c.b0);

    std::vector<float> step(dsp::kChunkCapacity, 0.75f);
    for (int chunk = 0; chunk < 10; ++chunk)
    {
        // process works in place, so the constant input has to be written again for each chunk.
        std::fill(step.begin(), step.end(), 0.75f);
        f.process(step.data(), dsp::kChunkCapacity);
    }
    EXPECT_NEAR(step.back(), 0.75f, 1e-6);
}

TEST(ShapeBiquad, BandPassHasUnityGainAtItsCentre)
{
    dsp::ShapeBiquad f;
    f.prepare(kFs);
    f.type = dsp::bandPass;
    for (float q : {0.5f, 0.707f, 4.0f})
    {
        const dsp::BiquadCoeffs c = f.design(1000.0f, q, 0.0f);
        // The design prewarps with tan(pi * f * k), and the same single-precision pi, widened to
        // double, is used here so that the peak is hit to within 1e-12. For 1000 Hz the result is
        // about 0.131 radians per sample.
        const double centre = 2.0 * std::atan(std::tan(1000.0 * 3.1415927410125732 * f.k));
        EXPECT_NEAR(std::abs(response(c, centre)), 1.0, 1e-12) << q;
        // A numerator of b0 * (1 - z1^2) has zeros at DC and at half the sample rate.
        EXPECT_EQ(c.b1, 0.0);
        EXPECT_EQ(c.b2, -c.b0);
    }
}

TEST(ShapeBiquad, GainTypesAreFlatAtZeroDecibels)
{
    dsp::ShapeBiquad f;
    f.prepare(kFs);
    f.type = dsp::peak;
    const dsp::BiquadCoeffs p = f.design(800.0f, 1.5f, 0.0f);
    EXPECT_NEAR(p.b0, 1.0, 1e-15);
    // At 0 dB numerator and denominator coincide, so the filter passes its input unchanged.
    EXPECT_EQ(p.b1, p.a1);
    EXPECT_EQ(p.b2, p.a2);

    // The shelves mix the double root of 2A with the single-precision sqrt(2).
    for (int type : {dsp::lowShelf, dsp::highShelf})
    {
        f.type = type;
        const dsp::BiquadCoeffs c = f.design(800.0f, 1.5f, 0.0f);
        EXPECT_NEAR(c.b0, 1.0, 1e-8) << type;
        EXPECT_NEAR(c.b1, c.a1, 1e-8) << type;
        EXPECT_NEAR(c.b2, c.a2, 1e-8) << type;
        // The tiny mismatch is part of the expected output: a design with a single precision for
        // both roots would fail here.
        EXPECT_NE(c.b2, c.a2) << type;
    }
}

TEST(ShapeBiquad, BoostAndCutOfEqualSizeAreInverseFilters)
{
    dsp::ShapeBiquad f;
    f.prepare(kFs);
    for (int type : {dsp::peak, dsp::lowShelf, dsp::highShelf})
    {
        f.type = type;
        const dsp::BiquadCoeffs boost = f.design(1200.0f, 0.9f, 6.0f);
        const dsp::BiquadCoeffs cut = f.design(1200.0f, 0.9f, -6.0f);
        // 0.157 is the design frequency, 2 pi * 1200 / 48000; the others reach from DC to near
        // half the sample rate.
        for (double omega : {0.0, 0.01, 0.1, 0.157, 0.5, 1.0, 2.0, 3.0})
            EXPECT_NEAR(std::abs(response(boost, omega) * response(cut, omega)), 1.0, 1e-9) << type << " at " << omega;
        // A boost really boosts somewhere: not two flat filters.
        const double dc = std::abs(response(boost, 0.0)), top = std::abs(response(boost, 3.1));
        // 6 dB is a factor of 1.995. The low shelf reaches it at DC, the high shelf near 3.1 and
        // the peak at 0.157, so the largest of the three must exceed 1.9.
        EXPECT_GT(std::max(dc, std::max(top, std::abs(response(boost, 0.157)))), 1.9) << type;
    }
}

TEST(ShapeBiquad, OtherTypesPassOrStopDcAsDesigned)
{
    dsp::ShapeBiquad f;
    f.prepare(kFs);
    f.type = dsp::highPass;
    EXPECT_NEAR(std::abs(response(f.design(500.0f, 0.707f, 0.0f), 0.0)), 0.0, 1e-15);
    EXPECT_NEAR(std::abs(response(f.design(500.0f, 0.707f, 0.0f), kPi)), 1.0, 1e-12);
    f.type = dsp::notch;
    const dsp::BiquadCoeffs n = f.design(500.0f, 0.707f, 0.0f);
    EXPECT_NEAR(std::abs(response(n, 0.0)), 1.0, 1e-12);
    // The notch must null its centre, about 0.065 radians per sample for 500 Hz, while DC passes
    // at unity.
    EXPECT_NEAR(std::abs(response(n, 2.0 * std::atan(std::tan(500.0 * kPi * f.k)))), 0.0, 1e-6);
}

TEST(ShapeBiquad, LowPassStepOvershootDependsOnQ)
{
    struct Case
    {
        float q;
        double overshoot;
    };
    // A second-order low-pass overshoots by exp(-pi * d / sqrt(1 - d^2)) with d = 1 / (2Q). Q = 2
    // gives d = 0.25 and 0.444; Q = 0.707 gives d = 0.707 and 0.043.
    for (const Case c : {Case{2.0f, 0.44}, Case{0.707f, 0.043}})
    {
        auto f = preparedFilter(dsp::lowPass, 10.0f, c.q, 0.0f);
        float peak = 0.0f;
        std::vector<float> chunk(dsp::kChunkCapacity);
        for (int k = 0; k < 60; ++k)
        {
            std::fill(chunk.begin(), chunk.end(), 1.0f);
            f.process(chunk.data(), dsp::kChunkCapacity);
            for (float y : chunk)
                peak = std::max(peak, y);
        }
        EXPECT_NEAR(peak - 1.0f, c.overshoot, 0.01) << c.q;
        // By the end the ringing must have died out, so the peak is not read from a filter still
        // on its way up.
        EXPECT_NEAR(chunk.back(), 1.0f, 1e-4) << c.q;
    }
}

TEST(ShapeBiquad, ReusingCoefficientsIsBitIdenticalToFreshDesigns)
{
    // Each phase starts settled at the previous targets (a preparation snaps them) and moves
    // one control alone, then all, then none; every type, states carried over a partial chunk.
    const float targets[][3] = {{100.0f, 0.707f, 0.0f}, {100.0f, 0.707f, 4.0f}, {100.0f, 2.0f, 4.0f},
                                {3.5f, 2.0f, 4.0f},     {40.0f, 0.9f, -6.0f},   {40.0f, 0.9f, -6.0f}};
    // In the target rows above, the first repeats the construction values; the next three move
    // gain, Q and frequency alone, the fifth moves all three and the last repeats the fifth.
    std::vector<float> input(dsp::kChunkCapacity);
    unsigned seed = 4242u;
    // -1 and 7 lie outside the known types and take the low-pass fallback.
    for (int type = -1; type <= 7; ++type)
    {
        dsp::ShapeBiquad reused, fresh;
        reused.type = fresh.type = type;
        int phase = 0;
        for (const auto& t : targets)
        {
            for (dsp::ShapeBiquad* f : {&reused, &fresh})
            {
                // Preparing snaps to the previous row and clears the states, so the targets set
                // next start glides from a settled filter.
                f->prepare(kFs);
                f->freqSmoother.setTarget(t[0]);
                f->qSmoother.setTarget(t[1]);
                f->gainSmoother.setTarget(t[2]);
            }
            for (int n : {dsp::kChunkCapacity, 517, 1, dsp::kChunkCapacity})
            {
                for (float& x : input)
                {
                    seed = seed * 1664525u + 1013904223u;
                    x = static_cast<float>((seed >> 9) & 1u) * 2.0f - 1.0f; // random steps of +-1
                }
                std::vector<float> a = input, b = input;
                reused.process(a.data(), n);
                processWithFreshDesigns(fresh, b.data(), n);
                // Compares the full buffers, so samples beyond n must also be left as they were.
                ASSERT_EQ(std::memcmp(a.data(), b.data(), sizeof(float) * a.size()), 0) << type << " phase " << phase;
                // The states are doubles while the output is rounded to float, so a difference too
                // small to hear in the samples still shows up here.
                ASSERT_TRUE(sameBits(reused.s1, fresh.s1) && sameBits(reused.s2, fresh.s2))
                    << type << " phase " << phase;
            }
            ++phase;
        }
    }
}
