/*
 * Compares the dsp block functions with plain per-element formulas, using exact equality instead
 * of a tolerance. A table brings the functions into one call shape, so three tests can loop over
 * it: one for results and write limits, one for output over a source, one for counts of zero or
 * less. The later tests call single functions directly for NaN, crossed bounds, last-bit rounding
 * and a simple sum. A new row in the table is picked up by the three looping tests, which rely on
 * its flags to know which channels are written and which source may be overwritten.
 */
#include "BlockArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr int kLength = 1024;

// Three channels: the functions may touch only the first two.
struct Block
{
    std::vector<float> ch[3];
    float* ptr[3];

    explicit Block(float fill = 0.0f)
    {
        for (int c = 0; c < 3; ++c)
        {
            ch[c].assign(kLength, fill);
            ptr[c] = ch[c].data();
        }
    }
    // Delegates to the filling constructor so that ptr addresses this block's own buffers; a
    // memberwise copy would leave it aimed at the other block. The assignments below have equal
    // lengths, so the vectors keep those buffers and ptr stays valid.
    Block(const Block& other) : Block()
    {
        for (int c = 0; c < 3; ++c)
            ch[c] = other.ch[c];
    }
    Block& operator=(const Block&) = delete;
};

// Repeatable noise: the same seed gives the same block. Unsigned overflow wraps by definition. The
// upper 24 bits of the seed fit a float exactly and divide to a fraction from 0 to below 1, so
// 8388608 gives 0.5, the middle of lo and hi.
Block randomBlock(unsigned seed, float lo, float hi)
{
    Block b;
    for (auto& channel : b.ch)
        for (float& x : channel)
        {
            seed = seed * 1664525u + 1013904223u;
            x = lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
        }
    return b;
}

// Every function in one shape: sources s1 and s2 (the mono forms use channel 0), destination dst.
struct Op
{
    // Printed in failure messages, since the loops run over many operations inside one test.
    const char* name;
    bool stereoOut;
    // False where a mono s2 feeds two output channels: writing channel 0 over s2 would change what
    // channel 1 still has to read. Also false where s2 is not used.
    bool s2MayBeDst; ///< s2 is a source of the same shape as the destination
    std::function<void(const float* const*, const float* const*, float* const*, int)> call;
    // Returns the wanted value for channel c and index i, computed from the untouched sources.
    std::function<float(const float* const*, const float* const*, int, int)> expected;
};

const std::vector<Op>& ops()
{
    static const std::vector<Op> all = {
        {"addMono", false, true, [](auto a, auto b, auto d, int n) { dsp::addMono(a[0], b[0], d[0], n); },
         [](auto a, auto b, int, int i) { return a[0][i] + b[0][i]; }},
        {"addMonoToStereo", true, false, [](auto a, auto b, auto d, int n) { dsp::addMonoToStereo(a, b[0], d, n); },
         [](auto a, auto b, int c, int i) { return a[c][i] + b[0][i]; }},
        {"addStereo", true, true, [](auto a, auto b, auto d, int n) { dsp::addStereo(a, b, d, n); },
         [](auto a, auto b, int c, int i) { return a[c][i] + b[c][i]; }},
        {"multiplyMono", false, true, [](auto a, auto b, auto d, int n) { dsp::multiplyMono(a[0], b[0], d[0], n); },
         [](auto a, auto b, int, int i) { return a[0][i] * b[0][i]; }},
        {"multiplyStereoByMono", true, false,
         [](auto a, auto b, auto d, int n) { dsp::multiplyStereoByMono(a, b[0], d, n); },
         [](auto a, auto b, int c, int i) { return a[c][i] * b[0][i]; }},
        {"divideStereoByMono", true, false,
         [](auto a, auto b, auto d, int n) { dsp::divideStereoByMono(a, b[0], d, n); },
         [](auto a, auto b, int c, int i) { return a[c][i] / b[0][i]; }},
        {"clampStereo", true, false, [](auto a, auto, auto d, int n) { dsp::clampStereo(a, -1.0f, 1.0f, d, n); },
         [](auto a, auto, int c, int i) { return a[c][i] > 1.0f ? 1.0f : (a[c][i] < -1.0f ? -1.0f : a[c][i]); }},
        {"sumStereoToMono", false, false, [](auto a, auto, auto d, int n) { dsp::sumStereoToMono(a, d[0], n); },
         [](auto a, auto, int, int i) { return a[0][i] + a[1][i]; }},
    };
    return all;
}

const float* const* in(const Block& b)
{
    return b.ptr;
}

// Limits a comparison to the n processed samples; beyond them the two blocks hold different
// initial contents.
std::vector<float> head(const std::vector<float>& v, int n)
{
    return {v.begin(), v.begin() + n};
}
} // namespace

TEST(BlockArithmetic, EveryFunctionComputesItsElementsOnTwoChannelsOnly)
{
    const Block s1 = randomBlock(1, -2.0f, 2.0f);
    // s2 serves as the divisor too, so its range stays away from zero.
    const Block s2 = randomBlock(2, 0.5f, 2.0f);
    for (const Op& op : ops())
        for (int n : {1, 3, 4, 5, 8, 1023, kLength})
        {
            // The fill marks unwritten elements. With these source ranges sums, products and
            // quotients stay within 4 in magnitude, for example 2 / 0.5, so a result cannot be
            // mistaken for 42.
            Block dst(42.0f);
            op.call(in(s1), in(s2), dst.ptr, n);
            const int channels = op.stereoOut ? 2 : 1;
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < kLength; ++i)
                {
                    // The loop covers all three channels at full length, so a write past n, into
                    // channel 2, or into channel 1 by a mono operation fails as well.
                    const float want = (c < channels && i < n) ? op.expected(in(s1), in(s2), c, i) : 42.0f;
                    ASSERT_EQ(dst.ch[c][static_cast<size_t>(i)], want)
                        << op.name << " n " << n << " ch " << c << " i " << i;
                }
        }
}

TEST(BlockArithmetic, InPlaceEqualsOutOfPlace)
{
    const Block s1 = randomBlock(3, -2.0f, 2.0f);
    const Block s2 = randomBlock(4, 0.5f, 2.0f);
    for (const Op& op : ops())
        for (int n : {7, 1021, kLength})
        {
            // The reference result, written to a block that shares no memory with the sources.
            Block separate;
            op.call(in(s1), in(s2), separate.ptr, n);

            // A fresh copy for each run, because the call destroys its own source and s1 is needed
            // again.
            Block overS1(s1);
            op.call(in(overS1), in(s2), overS1.ptr, n);
            EXPECT_EQ(head(overS1.ch[0], n), head(separate.ch[0], n)) << op.name << " n " << n;
            // Channel 1 is compared only for stereo output. After a mono operation it still holds
            // the source in one block and zeros in the other.
            const int channels = op.stereoOut ? 2 : 1;
            for (int c = 1; c < channels; ++c)
                EXPECT_EQ(head(overS1.ch[c], n), head(separate.ch[c], n)) << op.name << " n " << n;

            if (op.s2MayBeDst)
            {
                Block overS2(s2);
                op.call(in(s1), in(overS2), overS2.ptr, n);
                EXPECT_EQ(head(overS2.ch[0], n), head(separate.ch[0], n)) << op.name << " n " << n;
                for (int c = 1; c < channels; ++c)
                    EXPECT_EQ(head(overS2.ch[c], n), head(separate.ch[c], n)) << op.name << " n " << n;
            }
        }
}

TEST(BlockArithmetic, NonPositiveCountWritesNothing)
{
    const Block s1 = randomBlock(5, -2.0f, 2.0f);
    const Block s2 = randomBlock(6, 0.5f, 2.0f);
    for (const Op& op : ops())
        for (int n : {0, -1, -1024})
        {
            Block dst(42.0f);
            op.call(in(s1), in(s2), dst.ptr, n);
            // Whole channels are compared, so even a single element written at index 0 is noticed.
            for (const auto& channel : dst.ch)
                EXPECT_EQ(channel, std::vector<float>(kLength, 42.0f)) << op.name << " n " << n;
        }
}

TEST(BlockArithmetic, ClampTestsTheUpperBoundFirstAndPassesNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Covers values outside, inside and exactly on the bounds. NaN fails both comparisons and
    // therefore comes through unchanged.
    float left[] = {1.5f, -2.0f, 0.25f, nan, 1.0f, -1.0f};
    float right[] = {-1.0f, 3.0f, nan, -0.5f, -1e30f, 1e30f};
    const float* src[2] = {left, right};
    float outL[6], outR[6];
    float* dst[2] = {outL, outR};
    dsp::clampStereo(src, -1.0f, 1.0f, dst, 6);
    EXPECT_EQ(outL[0], 1.0f);
    EXPECT_EQ(outL[1], -1.0f);
    EXPECT_EQ(outL[2], 0.25f);
    EXPECT_TRUE(std::isnan(outL[3]));
    EXPECT_EQ(outL[4], 1.0f);
    EXPECT_EQ(outL[5], -1.0f);
    EXPECT_EQ(outR[0], -1.0f);
    EXPECT_EQ(outR[1], 1.0f);
    EXPECT_TRUE(std::isnan(outR[2]));
    EXPECT_EQ(outR[3], -0.5f);
    EXPECT_EQ(outR[4], -1.0f);
    EXPECT_EQ(outR[5], 1.0f);

    // With crossed bounds the upper one wins wherever both apply.
    float x[] = {0.0f};
    const float* one[2] = {x, x};
    float o0[1], o1[1];
    float* out[2] = {o0, o1};
    // The lower bound is 0.5 and the upper -0.5, so 0 violates both. Testing the upper bound first
    // gives -0.5; the opposite order would give 0.5.
    dsp::clampStereo(one, 0.5f, -0.5f, out, 1);
    EXPECT_EQ(o0[0], -0.5f);
}

TEST(BlockArithmetic, DivisionIsNotAMultiplicationByTheReciprocal)
{
    // 3 / 7 and 3 * (1 / 7) differ in the last bit.
    float num[] = {3.0f};
    float den[] = {7.0f};
    const float* src[2] = {num, num};
    float a[1], b[1];
    float* dst[2] = {a, b};
    dsp::divideStereoByMono(src, den, dst, 1);
    // Volatile makes the compiler read the divisor at run time, so it cannot fold the two
    // reference values below into constants.
    volatile float seven = 7.0f;
    const float quotient = 3.0f / seven;
    const float reciprocal = 1.0f / seven;
    // Guards the test itself: if both ways rounded alike here, the checks below could not tell
    // them apart.
    ASSERT_NE(3.0f * reciprocal, quotient);
    EXPECT_EQ(a[0], quotient);
    EXPECT_EQ(b[0], quotient);
}

TEST(BlockArithmetic, SumOfOnesAndZerosIsOnes)
{
    // The output starts at -1, so an element left unwritten differs from the expected 1. An
    // average of the channels would show up as 0.5.
    std::vector<float> ones(kLength, 1.0f), zeros(kLength, 0.0f), out(kLength, -1.0f);
    const float* src[2] = {ones.data(), zeros.data()};
    dsp::sumStereoToMono(src, out.data(), kLength);
    EXPECT_EQ(out, ones);
}
