/*
 * Checks the mix of a direct signal and a delayed one, each scaled by its own smoothed gain. The
 * core() helper sets both gains before prepare(), so most tests start with settled gains and can
 * compare samples exactly, while one moves the targets afterwards to test a glide. Stereo buffers
 * supply the pointer pairs for input, output and per-sample delays in seconds. The ring and the
 * gains live in the core and carry over from one process() call to the next.
 */
#include "LagCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kChunk = dsp::kChunkCapacity;

std::unique_ptr<dsp::LagCore> core(float rate, float dry, float wet)
{
    auto c = std::make_unique<dsp::LagCore>();
    // Targets must be set before prepare(), which starts the gains at their targets. Set later,
    // they would glide, and the first samples would not have the exact gains the tests expect.
    c->drySmoother.setTarget(dry);
    c->wetSmoother.setTarget(wet);
    c->prepare(rate);
    return c;
}

struct Stereo
{
    // l and r must stay declared before ptr, because members are initialised in that order and ptr
    // takes their addresses.
    std::vector<float> l, r;
    float* ptr[2];
    explicit Stereo(float fill = 0.0f) : l(kChunk, fill), r(kChunk, fill), ptr{l.data(), r.data()} {}
    // Written by hand because a default copy would leave ptr aimed at the buffers of the source.
    Stereo(const Stereo& o) : l(o.l), r(o.r), ptr{l.data(), r.data()} {}
    // ptr is left alone: both sides hold kChunk samples, so the copies fit the storage it already
    // points to.
    Stereo& operator=(const Stereo& o)
    {
        l = o.l;
        r = o.r;
        return *this;
    }
};

Stereo noise(unsigned seed)
{
    Stereo s;
    for (auto* v : {&s.l, &s.r})
        for (float& x : *v)
        {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly and map to -1 up to just below 1; 8388608
            // gives 0. The seed runs on from left to right, so the channels differ.
            x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        }
    return s;
}
} // namespace

TEST(LagCore, WetOnlyImpulseComesOutAtSampleEightForTenSamples)
{
    auto c = core(48000.0f, 0.0f, 1.0f);
    Stereo delays(10.0f / 48000.0f), signal;
    signal.l[0] = signal.r[0] = 1.0f;
    c->process(signal.ptr, signal.ptr, delays.ptr, 64);
    for (size_t i = 0; i < 64; ++i)
    {
        // A request of 10 samples arrives after 8, as the delay line reads two samples short.
        ASSERT_EQ(signal.l[i], i == 8 ? 1.0f : 0.0f) << i;
        ASSERT_EQ(signal.r[i], i == 8 ? 1.0f : 0.0f) << i;
    }
}

TEST(LagCore, DryOnlyPassesTheInputWhateverTheDelays)
{
    auto c = core(44100.0f, 1.0f, 0.0f);
    Stereo delays;
    for (size_t i = 0; i < kChunk; ++i)
    {
        // Left sweeps from 1 towards 49 ms while right sweeps back from 49 ms.
        delays.l[i] = 0.001f + 0.048f * static_cast<float>(i) / kChunk;
        delays.r[i] = 0.049f - 0.048f * static_cast<float>(i) / kChunk;
    }
    // Later chunks find a filled ring, so a wet gain that was not exactly zero would show.
    for (unsigned seed : {1u, 2u, 3u})
    {
        const Stereo input = noise(seed);
        Stereo out;
        c->process(input.ptr, out.ptr, delays.ptr, kChunk);
        EXPECT_EQ(out.l, input.l);
        EXPECT_EQ(out.r, input.r);
    }
}

TEST(LagCore, MixesDryShareAndWetGainPerSample)
{
    auto c = core(48000.0f, 0.25f, 0.5f);
    // A separate line given the same input and delays supplies the expected wet signal.
    auto line = std::make_unique<dsp::LagDelayLine>();
    line->sampleRate = 48000.0f;
    Stereo delays(0.003f);
    for (unsigned seed : {7u, 8u})
    {
        const Stereo input = noise(seed);
        Stereo out, delayed;
        c->process(input.ptr, out.ptr, delays.ptr, kChunk);
        line->process(input.ptr, delayed.ptr, delays.ptr, kChunk);
        for (size_t i = 0; i < kChunk; ++i)
        {
            // Scaling by 0.25 and 0.5 is exact in binary, so only the sum rounds and equality can
            // be demanded.
            ASSERT_EQ(out.l[i], input.l[i] * 0.25f + delayed.l[i] * 0.5f) << i;
            ASSERT_EQ(out.r[i], input.r[i] * 0.25f + delayed.r[i] * 0.5f) << i;
        }
    }
}

TEST(LagCore, InPlaceEqualsOutOfPlaceWhileGainsGlide)
{
    auto a = core(48000.0f, 0.0f, 0.0f), b = core(48000.0f, 0.0f, 0.0f);
    Stereo delays;
    for (size_t i = 0; i < kChunk; ++i)
    {
        delays.l[i] = 0.01f + 0.005f * std::sin(0.003f * static_cast<float>(i));
        delays.r[i] = 0.02f;
    }
    for (auto* c : {a.get(), b.get()})
    {
        // Changed after prepare(), so both gains now glide from 0.
        c->drySmoother.setTarget(0.8f);
        c->wetSmoother.setTarget(1.0f);
    }
    for (unsigned seed = 1; seed <= 4; ++seed)
    {
        const Stereo input = noise(seed);
        Stereo separate, shared = input;
        // One short chunk checks that the glide and the ring carry on correctly from a partial
        // call.
        const int n = seed == 3 ? 333 : kChunk;
        a->process(input.ptr, separate.ptr, delays.ptr, n);
        b->process(shared.ptr, shared.ptr, delays.ptr, n);
        // Only n samples are compared: past them, shared still holds input and separate holds
        // zeros.
        ASSERT_EQ(std::vector<float>(shared.l.begin(), shared.l.begin() + n),
                  std::vector<float>(separate.l.begin(), separate.l.begin() + n));
        ASSERT_EQ(std::vector<float>(shared.r.begin(), shared.r.begin() + n),
                  std::vector<float>(separate.r.begin(), separate.r.begin() + n));
    }
    // Shows the glide was still under way at the end, so the comparisons did cover moving gains.
    EXPECT_GT(a->drySmoother.current, 0.0f);
    EXPECT_LT(a->drySmoother.current, 0.8f);
}

TEST(LagCore, PreparingAgainKeepsTheRing)
{
    auto c = core(48000.0f, 0.0f, 1.0f);
    Stereo longDelay(0.04f), signal;
    signal.l[0] = signal.r[0] = 1.0f;
    // The delay is 1920 samples, so these four calls only store the impulse at ring position 0.
    c->process(signal.ptr, signal.ptr, longDelay.ptr, 4);
    EXPECT_EQ(signal.l[0], 0.0f);

    c->prepare(96000.0f);
    EXPECT_EQ(c->delayLine.sampleRate, 96000.0f);
    EXPECT_EQ(c->delayLine.writePos[0], 4);
    EXPECT_EQ(c->wetSmoother.current, 1.0f);
    // Ten samples requested at the new rate: the impulse written before comes out eight samples after it.
    Stereo delays(10.0f / 96000.0f), next;
    ASSERT_EQ((10.0f / 96000.0f) * 96000.0f, 10.0f);
    c->process(next.ptr, next.ptr, delays.ptr, 16);
    // Eight samples after the impulse is four into this call, since four were already processed.
    for (size_t i = 0; i < 16; ++i)
        ASSERT_EQ(next.l[i], i == 4 ? 1.0f : 0.0f) << i;
}

TEST(LagCore, EmptyCallLeavesRingAndOutputAlone)
{
    auto c = core(48000.0f, 1.0f, 1.0f);
    Stereo delays(0.01f), signal(0.5f);
    c->process(signal.ptr, signal.ptr, delays.ptr, 0);
    // The buffer started at 0.5, so even writing silence would be noticed.
    EXPECT_EQ(signal.l, std::vector<float>(kChunk, 0.5f));
    EXPECT_EQ(c->delayLine.writePos[0], 0);
}
