/*
 * Checks how a one-pole glide moves a value towards its target. The tests follow the smoother's
 * cycle: prepare snaps to the target, setTarget marks it dirty when the change is large enough,
 * and process renders a chunk into the buffer and leaves its last value in current. Several checks
 * demand exact float equality, because a settled smoother must hold its target exactly and any
 * short cut must give the same bits as the plain step.
 */
#include "ParamSmoother.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares exactly, without a tolerance. Called with the full chunk capacity, it also covers
// samples beyond the length of the last process call.
bool bufferHolds(const dsp::ParamSmoother& s, int count, float value)
{
    for (int i = 0; i < count; ++i)
        if (s.buffer[i] != value)
            return false;
    return true;
}
} // namespace

TEST(ParamSmoother, PrepareSnapsToTarget)
{
    dsp::ParamSmoother s;
    s.setTarget(0.5f);
    s.prepare(48000.0f);
    EXPECT_EQ(s.current, 0.5f);
    for (float v : s.buffer)
        ASSERT_EQ(v, 0.5f);
}

TEST(ParamSmoother, PrepareEndsARunningGlideButKeepsDirty)
{
    dsp::ParamSmoother s;
    s.prepare(48000.0f);
    s.setTarget(1.0f);
    s.process(100);
    ASSERT_GT(s.current, 0.0f);
    ASSERT_LT(s.current, 1.0f);

    s.prepare(44100.0f);
    EXPECT_EQ(s.current, 1.0f);
    EXPECT_TRUE(bufferHolds(s, dsp::kChunkCapacity, 1.0f));
    EXPECT_TRUE(s.dirty); // settles at the next process
    // Only 16 samples are requested, yet the full buffer is checked afterwards: it has to hold the
    // target beyond the rendered part too.
    s.process(16);
    EXPECT_FALSE(s.dirty);
    EXPECT_TRUE(bufferHolds(s, dsp::kChunkCapacity, 1.0f));
}

TEST(ParamSmoother, TakesATargetOnlyMoreThanATenThousandthAway)
{
    struct Case
    {
        float value;
        bool taken;
    };
    // A distance of exactly 0.0001 is still refused, in either direction; 0.00011 is the first
    // value here that gets through.
    for (const Case c : {Case{0.0001f, false}, Case{-0.0001f, false}, Case{0.00005f, false}, Case{0.00011f, true},
                         Case{-0.00011f, true}, Case{1.0f, true}})
    {
        dsp::ParamSmoother s;
        s.setTarget(c.value);
        EXPECT_EQ(s.dirty, c.taken) << c.value;
        EXPECT_EQ(s.target, c.taken ? c.value : 0.0f) << c.value;
    }
}

TEST(ParamSmoother, ComparesWithTheOldTargetNotTheCurrentValue)
{
    dsp::ParamSmoother s;
    s.prepare(48000.0f);
    // Small steps that each stay within the threshold of the old target are never taken.
    s.setTarget(0.00006f);
    s.setTarget(0.00009f);
    EXPECT_EQ(s.target, 0.0f);
    // The distance counts from the target, still 0, and not from the 0.00009 just refused. That
    // makes it 0.00012, which is over the threshold.
    s.setTarget(0.00012f);
    EXPECT_EQ(s.target, 0.00012f);

    // Far from current but close to the target: not taken.
    s.setTarget(1.0f);
    s.setTarget(1.00005f);
    EXPECT_EQ(s.target, 1.0f);
    EXPECT_EQ(s.current, 0.0f);
}

TEST(ParamSmoother, GlideFromZeroToOneFollowsTheOnePoleStepResponse)
{
    dsp::ParamSmoother s;
    s.prepare(48000.0f);
    s.setTarget(1.0f);
    s.process(dsp::kChunkCapacity);

    const float c = s.coef;
    // The first sample already contains one step: (1 - 0) * c + 0 = c. The start value itself is
    // never written.
    EXPECT_EQ(s.buffer[0], c);
    EXPECT_EQ(s.buffer[1], (1.0f - c) * c + c);
    // The closed form after i + 1 steps is 1 - (1 - c)^(i + 1). The tolerance leaves room for the
    // rounding that builds up in single precision.
    for (int i = 0; i < dsp::kChunkCapacity; ++i)
        ASSERT_NEAR(s.buffer[i], 1.0 - std::pow(1.0 - c, i + 1), 2e-6) << i;
    EXPECT_EQ(s.current, s.buffer[dsp::kChunkCapacity - 1]);
    EXPECT_TRUE(s.dirty);
}

TEST(ParamSmoother, SettlesOnlyAtTheStartOfACall)
{
    dsp::ParamSmoother s;
    s.prepare(48000.0f);
    s.setTarget(1.0f);
    // Glide until a call starts within the threshold; the chunk that gets there is not snapped.
    int calls = 0;
    while (std::fabs(s.target - s.current) >= 0.0001f)
    {
        s.process(dsp::kChunkCapacity);
        ASSERT_TRUE(s.dirty);
        // Bounds the loop, so a glide that stalls outside the threshold fails the test instead of
        // hanging it.
        ASSERT_LT(++calls, 100);
    }
    EXPECT_NE(s.current, 1.0f);

    s.process(64);
    EXPECT_FALSE(s.dirty);
    EXPECT_EQ(s.current, 1.0f);
    EXPECT_TRUE(bufferHolds(s, 64, 1.0f));

    s.process(dsp::kChunkCapacity);
    EXPECT_TRUE(bufferHolds(s, dsp::kChunkCapacity, 1.0f));
}

TEST(ParamSmoother, EmptyCallRendersNothingButStillSettles)
{
    dsp::ParamSmoother s;
    s.prepare(48000.0f);
    s.setTarget(1.0f);
    s.process(0);
    EXPECT_EQ(s.current, 0.0f);
    EXPECT_TRUE(s.dirty);
    EXPECT_TRUE(bufferHolds(s, dsp::kChunkCapacity, 0.0f));

    // The distance to the target is now 0.00005, so the next call settles even though its length
    // is negative, and settling fills the whole buffer whatever the length.
    s.current = 0.99995f; // within the threshold
    s.process(-1);
    EXPECT_FALSE(s.dirty);
    EXPECT_TRUE(bufferHolds(s, dsp::kChunkCapacity, 1.0f));
}

TEST(ParamSmoother, CoefficientsAtCommonRates)
{
    struct Case
    {
        float cornerHz, rate;
        double expected, tolerance;
    };
    // The coefficient is 1 - exp(-2 pi * corner / rate). For 5 Hz at 48000 the exponent is about
    // -0.0006545, which gives 0.000654. Each tolerance is half a unit of the last digit listed.
    const Case cases[] = {
        {5.0f, 48000.0f, 0.000654, 5e-7},   {1.0f, 48000.0f, 0.000131, 5e-7},  {20.0f, 48000.0f, 0.0026146, 5e-8},
        {8.0f, 48000.0f, 0.0010467, 5e-8},  {5.0f, 44100.0f, 0.000712, 5e-7},  {1.0f, 44100.0f, 0.000142, 5e-7},
        {20.0f, 44100.0f, 0.0028455, 5e-8}, {8.0f, 44100.0f, 0.0011392, 5e-8},
    };
    for (const Case& c : cases)
    {
        dsp::ParamSmoother s(c.cornerHz);
        s.prepare(c.rate);
        EXPECT_NEAR(s.coef, c.expected, c.tolerance) << c.cornerHz << " Hz at " << c.rate;
    }
}

TEST(ParamSmoother, CornerConstantsOfTheFixedOnePoles)
{
    // The meters, LFO output and DC blocker use these constants directly.
    EXPECT_EQ(20.0f * -dsp::kTwoPi, -125.66371f);
    EXPECT_EQ(8.0f * -dsp::kTwoPi, -50.265484f);
    dsp::ParamSmoother s(20.0f);
    s.prepare(44100.0f);
    EXPECT_EQ(s.coef, dsp::onePoleCoefficient(-125.66371f, 44100.0f));
}

TEST(ParamSmoother, CoefficientIsClampedToZeroOne)
{
    EXPECT_EQ(dsp::onePoleCoefficient(-dsp::kTwoPi * 5.0f, 0.0f), 1.0f);      // exp(-inf)
    EXPECT_EQ(dsp::onePoleCoefficient(-dsp::kTwoPi * 5.0f, 1e-30f), 1.0f);    // underflow
    // A negative rate turns the exponent positive, so exp exceeds 1 and the difference from 1
    // drops below 0 before the clamp.
    EXPECT_EQ(dsp::onePoleCoefficient(-dsp::kTwoPi * 5.0f, -48000.0f), 0.0f); // would be negative
    EXPECT_EQ(dsp::onePoleCoefficient(0.0f, 48000.0f), 0.0f);
}

// Glides that stall short of settling take a short cut; every value must still be the plain
// one-pole step's.
TEST(ParamSmoother, StalledGlideRendersWhatEveryStepWouldGive)
{
    struct Case
    {
        float cornerHz, rate, target;
    };
    const Case cases[] = {
        {5.0f, 48000.0f, 30.0f},   {5.0f, 44100.0f, 2.0f}, {5.0f, 192000.0f, 1.5f}, {5.0f, 48000.0f, -20.0f},
        {1.0f, 48000.0f, 100.0f},  {1.0f, 44100.0f, 0.3f}, {5.0f, 48000.0f, 1.0f},  {5.0f, 48000.0f, 18000.0f},
        {1.0f, 96000.0f, 4000.0f}, {5.0f, 8000.0f, 0.25f},
    };
    // Mixes full, tiny and empty chunks, so that a stall can begin or continue at different places
    // within a call.
    const int chunks[] = {1024, 7, 1, 512, 1023, 0, 300};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cornerHz << " Hz at " << c.rate << " towards " << c.target);
        dsp::ParamSmoother s(c.cornerHz);
        s.prepare(c.rate);
        s.setTarget(c.target);
        float plain = 0.0f;
        bool stalled = false;
        for (int round = 0; round < 400; ++round)
        {
            const int n = chunks[round % std::size(chunks)];
            // Has to be read before process, which makes its own settling decision at the start of
            // the call and then changes current.
            const bool settles = std::fabs(s.target - s.current) < 0.0001f;
            s.process(n);
            if (settles)
                plain = c.target;
            for (int i = 0; i < n; ++i)
            {
                if (!settles)
                {
                    // Keeps the operations in this order, because the comparison below is exact
                    // and a rearranged formula could round differently.
                    const float next = (c.target - plain) * s.coef + plain;
                    // A stall means the step is too small to change the float. Near 30, floats lie
                    // about 1.9e-6 apart, so with a coefficient of 0.000654 the glide stops
                    // roughly 0.0015 short, well outside the 0.0001 at which it would settle.
                    stalled |= next == plain;
                    plain = next;
                }
                ASSERT_EQ(s.buffer[i], plain) << "round " << round << ", sample " << i;
            }
            ASSERT_EQ(s.current, plain) << "round " << round;
        }
        // The cases with targets 0.25, 0.3 and 1 are checked for equal values only; a stall is not
        // required of them.
        if (std::fabs(c.target) > 1.4f)
        {
            EXPECT_TRUE(stalled); // the short cut was taken
        }
    }
}
