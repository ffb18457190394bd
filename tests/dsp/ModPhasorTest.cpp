/*
 * Checks how a ModPhasor's phase ramp and its held random value move together over calls of
 * process. The expected held values come from the same rand() sequence the phasor consumes: a test
 * seeds the generator, draws the values through fifteenBits and heldFor, then seeds it again so
 * that process starts from the same first draw. Phase, held value and rate smoother are read and
 * written directly, to place a phasor just before a wrap or to see what prepare leaves alone. The
 * generator is shared by all phasors in the process, so the order of process calls decides which
 * one gets which draw.
 */
#include "ModPhasor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// The 15-bit draw m that a wrap makes of one rand() value (RAND_MAX is 32767 on some platforms,
// 2^31 - 1 on glibc, whose top 15 bits are taken).
int fifteenBits(int randValue)
{
    // With RAND_MAX 32767 the divisor is 0 + 1 = 1 and the value passes unchanged. With 2^31 - 1
    // it is 65535 + 1 = 65536, which leaves the top 15 bits, so both give 0 to 32767.
    return randValue / (RAND_MAX / 32768 + 1);
}

// The value a wrap holds after drawing m.
float heldFor(int m)
{
    // Maps m = 0..32767 onto -1..1. The results are compared for exact equality, so the
    // single-precision steps and their order matter here.
    const float r = static_cast<float>(m) / 32767.0f;
    return r + r - 1.0f;
}

std::vector<float> constantRate(float hz)
{
    // Fills a whole chunk, so process may be asked for any count up to kChunkCapacity.
    return std::vector<float>(dsp::kChunkCapacity, hz);
}
} // namespace

TEST(ModPhasor, WrapsEveryRateOverFsSamplesAndDrawsOneRandomValuePerWrap)
{
    // The system never seeds rand(); the test seeds it only to replay the sequence.
    std::srand(777u);
    std::vector<int> draws;
    for (int i = 0; i < 100; ++i)
    {
        draws.push_back(fifteenBits(std::rand()));
        ASSERT_GE(draws.back(), 0);
        ASSERT_LE(draws.back(), 32767);
    }
    // Seeding again rewinds the sequence, so the first wrap in process receives draws[0].
    std::srand(777u);

    auto p = std::make_unique<dsp::ModPhasor>();
    p->prepare(48000.0f);
    const auto rate = constantRate(480.0f); // a wrap every 100 samples
    std::vector<int> wraps;
    std::vector<float> held;
    // Carried across chunks, so a wrap on the first sample of a chunk is detected too.
    float previous = p->phase;
    for (int chunk = 0; chunk < 8; ++chunk)
    {
        p->process(rate.data(), dsp::kChunkCapacity);
        for (int i = 0; i < dsp::kChunkCapacity; ++i)
        {
            const float phase = p->phaseOut[i];
            // The phase rises by 480 / 48000 = 0.01 per sample, so a fall can only be a wrap. The
            // sample that wraps must already show the new held value.
            if (phase < previous)
            {
                wraps.push_back(chunk * dsp::kChunkCapacity + i);
                held.push_back(p->stepOut[i]);
            }
            else if (!held.empty())
                ASSERT_EQ(p->stepOut[i], held.back());
            else
                ASSERT_EQ(p->stepOut[i], 0.0f);
            ASSERT_GE(phase, 0.0f);
            // The upper bound is inclusive because a phase of exactly 1 does not wrap until the
            // next advance.
            ASSERT_LE(phase, 1.0f);
            previous = phase;
        }
    }
    ASSERT_GE(wraps.size(), 80u);
    // Rounding in the accumulated 0.01 steps can shift a wrap by one sample, hence the tolerance
    // of 1.
    for (size_t w = 1; w < wraps.size(); ++w)
        EXPECT_NEAR(wraps[w] - wraps[w - 1], 100, 1) << w;
    for (size_t w = 0; w < held.size(); ++w)
    {
        // The w-th wrap must match the w-th draw: an extra or missing rand() call in process would
        // shift all later pairs.
        EXPECT_EQ(held[w], heldFor(draws[w])) << w;
        EXPECT_GE(held[w], -1.0f);
        EXPECT_LE(held[w], 1.0f);
    }
    EXPECT_EQ(p->held, held.back());
}

TEST(ModPhasor, HeldValuesSpanMinusOneToOne)
{
    EXPECT_EQ(heldFor(0), -1.0f);
    EXPECT_EQ(heldFor(32767), 1.0f);
    // The range has an even number of steps, so no draw gives exactly 0: 16384 gives 32768 / 32767
    // - 1 = 1 / 32767.
    EXPECT_NEAR(heldFor(16384), 1.0f / 32767.0f, 1e-7);
}

TEST(ModPhasor, ZeroRateHoldsPhaseAndValue)
{
    auto p = std::make_unique<dsp::ModPhasor>();
    p->prepare(44100.0f);
    p->phase = 0.375f;
    const auto rate = constantRate(0.0f);
    p->process(rate.data(), 300);
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_EQ(p->phaseOut[i], 0.375f);
        ASSERT_EQ(p->stepOut[i], 0.0f);
    }
    // With no wrap there is no new draw, so a value written from outside must come straight
    // through to stepOut.
    p->held = -0.25f;
    p->process(rate.data(), 10);
    EXPECT_EQ(p->stepOut[9], -0.25f);
    EXPECT_EQ(p->phase, 0.375f);
}

TEST(ModPhasor, PhaseOfExactlyOneWrapsAtTheNextAdvance)
{
    auto p = std::make_unique<dsp::ModPhasor>();
    p->prepare(65536.0f); // k = 2^-16, so the steps below are exact
    ASSERT_EQ(p->k, 1.0f / 65536.0f);
    const auto rate = constantRate(32768.0f); // half a cycle per sample
    std::srand(5u);
    const float first = heldFor(fifteenBits(std::rand()));
    std::srand(5u);
    p->process(rate.data(), 3);
    // The output is the phase after the advance: 0 + 0.5, then 1.0, then 1.5 - 1 = 0.5. Only a
    // phase above 1 wraps, so the second sample still shows the initial held value of 0.
    EXPECT_EQ(p->phaseOut[0], 0.5f);
    EXPECT_EQ(p->phaseOut[1], 1.0f);
    EXPECT_EQ(p->stepOut[1], 0.0f);
    EXPECT_EQ(p->phaseOut[2], 0.5f);
    EXPECT_EQ(p->stepOut[2], first);
}

TEST(ModPhasor, PreparationKeepsPhaseAndHeldValue)
{
    auto p = std::make_unique<dsp::ModPhasor>();
    p->phase = 0.6f;
    p->held = 0.2f;
    // The target is set before prepare, which must snap the smoother to it while leaving phase and
    // held value untouched.
    p->rateSmoother.setTarget(3.0f);
    p->prepare(96000.0f);
    EXPECT_EQ(p->k, 1.0f / 96000.0f);
    EXPECT_EQ(p->phase, 0.6f);
    EXPECT_EQ(p->held, 0.2f);
    EXPECT_EQ(p->rateSmoother.current, 3.0f);
    EXPECT_EQ(p->rateSmoother.sampleRate, 96000.0f);
}

TEST(ModPhasor, PhasorsDrawFromTheOneGeneratorInCallOrder)
{
    std::srand(99u);
    // The declarators are evaluated left to right, so a is the first draw and b the second.
    const int a = fifteenBits(std::rand()), b = fifteenBits(std::rand());
    std::srand(99u);

    auto first = std::make_unique<dsp::ModPhasor>();
    auto second = std::make_unique<dsp::ModPhasor>();
    first->prepare(48000.0f);
    second->prepare(48000.0f);
    // 0.99 + 0.1 passes 1 on the first sample, so each one-sample call below makes exactly one
    // draw.
    first->phase = 0.99f;
    second->phase = 0.99f;
    const auto rate = constantRate(4800.0f); // a tenth of a cycle per sample
    // Run in the reverse of the creation order, so the draws are seen to follow the calls and not
    // the objects.
    second->process(rate.data(), 1);
    first->process(rate.data(), 1);
    EXPECT_EQ(second->held, heldFor(a));
    EXPECT_EQ(first->held, heldFor(b));
}
