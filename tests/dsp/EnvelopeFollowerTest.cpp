/*
 * Checks the envelope follower's timing, level scaling, rectifier and follow modes, and reset. The
 * tests build a follower through one helper and mostly feed it constant input in full chunks, then
 * compare the output with the closed-form exponential or with exact single steps. The envelope
 * carries over between process calls until prepare clears it, and some tests depend on that.
 */
#include "EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Targets are set before prepare so that the smoothers start on them. Tests expecting exact values
// from the first sample, such as RectifierModes, depend on this order.
std::unique_ptr<dsp::EnvelopeFollower> follower(float fs, float attack, float release, float sens)
{
    auto e = std::make_unique<dsp::EnvelopeFollower>();
    e->attackSmoother.setTarget(attack);
    e->releaseSmoother.setTarget(release);
    e->sensSmoother.setTarget(sens);
    e->prepare(fs);
    return e;
}

// Runs a constant input through n chunks and returns every output sample.
std::vector<float> run(dsp::EnvelopeFollower& e, float input, int chunks)
{
    std::vector<float> out;
    std::vector<float> buf(dsp::kChunkCapacity);
    for (int c = 0; c < chunks; ++c)
    {
        // Refilled for each chunk because process overwrites its input with the envelope.
        std::fill(buf.begin(), buf.end(), input);
        e.process(buf.data(), dsp::kChunkCapacity);
        out.insert(out.end(), buf.begin(), buf.end());
    }
    return out;
}
} // namespace

TEST(EnvelopeFollower, ReachesOneMinusOneOverEAfterTheTimeConstant)
{
    constexpr float fs = 48000.0f;
    for (float T : {0.01f, 0.1f, 0.5f})
        for (float input : {1.0f, -1.0f})
        {
            // The small addend lengthens T = 0.01 by 0.1 percent, about half a sample in 480,
            // which the tolerance below absorbs.
            const float rate = 1.0f / (T + 0.00001f);
            auto e = follower(fs, rate, rate, 1.0f);
            const auto out = run(*e, input, 30);
            const float point = 1.0f - std::exp(-1.0f);
            // The first index at or above 1 - 1/e, about 0.632. For T = 0.1 it should lie near
            // 4800. If the level is never reached, the index ends at the output size and the check
            // fails.
            size_t crossing = 0;
            while (crossing < out.size() && out[crossing] < point)
                ++crossing;
            EXPECT_NEAR(static_cast<double>(crossing), T * fs, 0.002 * T * fs + 1.0) << T << " " << input;
        }
}

TEST(EnvelopeFollower, SensitivityScalesTheSettledLevel)
{
    auto e = follower(48000.0f, 100.0f, 100.0f, 12.0f);
    // Ten chunks of 1024 samples last about 21 time constants at rate 100, so the exponential
    // remainder is negligible. Rounding stops the glide about 2.3e-4 short of 12, inside the
    // tolerance.
    const auto out = run(*e, -1.0f, 10);
    // The single-precision glide stops once its step is below half an ulp of 12.
    EXPECT_NEAR(out.back(), 12.0f, 5e-4);
}

TEST(EnvelopeFollower, RectifierModes)
{
    // Rates of fs with k = 1/fs exact: every output equals the scaled, rectified input.
    const float input[] = {-0.5f, 0.25f, -2.0f, 3.0f};
    struct Case
    {
        int mode;
        float expected[4];
    };
    // The last two rows use values outside the named modes and expect the same result as absolute.
    const Case cases[] = {
        {dsp::passThrough, {-0.5f, 0.25f, -2.0f, 3.0f}},
        {dsp::positiveHalf, {0.0f, 0.25f, 0.0f, 3.0f}},
        {dsp::absolute, {0.5f, 0.25f, 2.0f, 3.0f}},
        {dsp::squared, {0.25f, 0.0625f, 4.0f, 9.0f}},
        {4, {0.5f, 0.25f, 2.0f, 3.0f}},
        {-1, {0.5f, 0.25f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        // Rate times k is exactly 1, so each step lands on its target: in squared mode -2 moves
        // the envelope from 0.0625 straight to 4.
        auto e = follower(65536.0f, 65536.0f, 65536.0f, 1.0f);
        e->rectifierMode = c.mode;
        float buf[4];
        std::copy(std::begin(input), std::end(input), buf);
        e->process(buf, 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(buf[i], c.expected[i]) << "mode " << c.mode << " sample " << i;
    }
}

TEST(EnvelopeFollower, RiseAndFallUseTheirOwnRates)
{
    auto e = follower(48000.0f, 1000.0f, 10.0f, 1.0f);
    const auto rise = run(*e, 1.0f, 1);
    EXPECT_GT(rise.back(), 0.999f);
    // Continues from the risen envelope. The release rate leaves about 81 percent of it after the
    // chunk, while the attack rate would leave almost nothing.
    const auto fall = run(*e, 0.0f, 1);
    // 1024 samples at 10/s fall by a factor of about exp(-1024 * 10 / 48000).
    EXPECT_NEAR(fall.back(), rise.back() * std::exp(-1024.0f * 10.0f / 48000.0f), 1e-3);
}

TEST(EnvelopeFollower, UnknownFollowModeActsAsExponential)
{
    auto a = follower(48000.0f, 50.0f, 20.0f, 2.0f);
    auto b = follower(48000.0f, 50.0f, 20.0f, 2.0f);
    b->followMode = 2;
    std::vector<float> x(dsp::kChunkCapacity), y;
    // The sine makes the envelope both rise and fall, so both rates take part in the comparison.
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.01f * static_cast<float>(i));
    y = x;
    a->process(x.data(), dsp::kChunkCapacity);
    b->process(y.data(), dsp::kChunkCapacity);
    EXPECT_EQ(x, y);
}

TEST(EnvelopeFollower, LinearModeStepsByTheRateAndAlternatesAroundASteadyInput)
{
    constexpr float fs = 48000.0f;
    auto e = follower(fs, 10.0f, 10.0f, 1.0f);
    e->followMode = dsp::linear;
    const auto out = run(*e, 0.01f, 1);
    // Linear mode moves by rate times k whatever the distance to the input: 10 / 48000 is about
    // 0.00021, so 0.01 is reached after about 48 samples.
    const float step = 10.0f * e->k;
    EXPECT_EQ(out[0], step);
    size_t passed = 0;
    while (out[passed] < 0.01f)
    {
        if (passed > 0)
        {
            ASSERT_NEAR(out[passed] - out[passed - 1], step, 1e-9) << passed;
        }
        ++passed;
    }
    EXPECT_NEAR(static_cast<double>(passed), 0.01 / (10.0 / 48000.0), 1.0);
    // A step is not shortened to land on the input, so the envelope goes one step below it, then
    // one above, and so on.
    for (size_t i = passed + 1; i < 200; ++i)
    {
        ASSERT_NE(out[i] >= 0.01f, out[i - 1] >= 0.01f) << i; // crosses at every sample
        ASSERT_NEAR(std::fabs(out[i] - out[i - 1]), step, 1e-9) << i;
    }
}

TEST(EnvelopeFollower, NaNInputTakesTheReleaseBranch)
{
    auto e = follower(48000.0f, 1000.0f, 10.0f, 1.0f);
    e->followMode = dsp::linear;
    e->rectifierMode = dsp::passThrough;
    // Starting at 0.5 makes the direction visible: a comparison with NaN is false, so the envelope
    // falls by the release step. That step does not use the input, which keeps NaN out of the
    // result.
    e->state = 0.5f;
    float x = std::numeric_limits<float>::quiet_NaN();
    e->process(&x, 1);
    EXPECT_EQ(x, 0.5f - 10.0f * e->k);
}

TEST(EnvelopeFollower, PreparationClearsTheEnvelope)
{
    auto e = follower(48000.0f, 100.0f, 100.0f, 1.0f);
    run(*e, 1.0f, 2);
    ASSERT_GT(e->state, 0.5f);
    // Preparing again at another rate must both clear the state and recompute k.
    e->prepare(44100.0f);
    EXPECT_EQ(e->state, 0.0f);
    EXPECT_EQ(e->k, 1.0f / 44100.0f);
    float x = 1.0f;
    e->process(&x, 1);
    // Written in the follower's order of operations, since regrouping could change the last bit
    // and break exact equality.
    EXPECT_EQ(x, ((1.0f - 0.0f) * 100.0f) * e->k + 0.0f);
}
