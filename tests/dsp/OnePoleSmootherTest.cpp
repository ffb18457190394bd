/*
 * Compares OnePoleSmoother with the closed form of a one-pole step response and with itself under
 * different call patterns. The only memory between calls is state, so splitting a signal into
 * chunks, or working in place, must give exactly the same samples as one call.
 */
#include "OnePoleSmoother.h"
#include "ParamSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A fixed linear congruential sequence, relying on unsigned wrap-around. The top 24 bits divided
// by 2^23 give 0 to just below 2, so samples lie in [-1, 1).
std::vector<float> noise(int n)
{
    std::vector<float> v(static_cast<size_t>(n));
    unsigned s = 12345u;
    for (float& x : v)
    {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

dsp::OnePoleSmoother meterSmoother(float fs)
{
    dsp::OnePoleSmoother s;
    s.sampleRate = fs;
    // The constant is -2 pi times a 20 Hz corner.
    s.coef = dsp::onePoleCoefficient(-125.66371f, fs);
    return s;
}
} // namespace

TEST(OnePoleSmoother, StepResponseIsTheOnePoleGlide)
{
    auto s = meterSmoother(48000.0f);
    std::vector<float> in(1000, 1.0f), out(1000);
    s.process(in.data(), out.data(), 1000);
    const double c = s.coef;
    // Sample i has already taken i + 1 steps from 0 towards 1, hence the exponent.
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i)], 1.0 - std::pow(1.0 - c, i + 1), 2e-6) << i;
    EXPECT_EQ(s.state, out.back());
}

TEST(OnePoleSmoother, InPlaceAndChunkedEqualOneSeparateCall)
{
    const auto in = noise(1000);
    auto whole = meterSmoother(44100.0f);
    std::vector<float> expected(1000);
    whole.process(in.data(), expected.data(), 1000);

    // In place, in three chunks, with the rate and coefficient written again between them as a
    // re-preparation does: the state carries over.
    auto chunked = meterSmoother(44100.0f);
    std::vector<float> buf = in;
    chunked.process(buf.data(), buf.data(), 300);
    chunked.sampleRate = 44100.0f;
    chunked.coef = dsp::onePoleCoefficient(-125.66371f, 44100.0f);
    // Chunks of 300, 400 and 300 samples cover the 1000.
    chunked.process(buf.data() + 300, buf.data() + 300, 700 - 300);
    chunked.process(buf.data() + 700, buf.data() + 700, 300);
    EXPECT_EQ(buf, expected);
}

TEST(OnePoleSmoother, EmptyCallChangesNothing)
{
    auto s = meterSmoother(48000.0f);
    s.state = 0.25f;
    float x = 7.0f;
    s.process(&x, &x, 0);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(s.state, 0.25f);
}
