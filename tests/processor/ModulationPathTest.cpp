// The modulation path: envelope, random source and stereo LFO forming the two delay times.

#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace testing_support;

namespace
{
constexpr int block = 512;

// Runs blocks of noise at the given level and calls check after each one with its chunk length.
template <typename Check> void run(BrevantoAudioProcessor& p, int blocks, float level, Check check)
{
    juce::Random random(7);
    juce::AudioBuffer<float> buffer(2, block);
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample(ch, i, level * (random.nextFloat() * 2.0f - 1.0f));
        process(p, buffer);
        check(b);
    }
}

const float* delayOf(const BrevantoAudioProcessor& p, int ch)
{
    return p.work.delaySeconds[ch];
}
} // namespace

TEST(ModulationPath, NoLagGivesOneMillisecondOnBothChannels)
{
    auto p = makePrepared(48000);
    setRaw(*p, "MAINLag", 0.0f);
    setRaw(*p, "ENVSens", 1.0f);
    setRaw(*p, "RNDSpeed", 1.0f);
    setRaw(*p, "MODLfo", 1.0f);
    run(*p, 40, 0.8f,
        [&](int)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    ASSERT_EQ(delayOf(*p, ch)[i], 0.001f);
        });
}

TEST(ModulationPath, DelayTimesStayBetweenTheLimits)
{
    std::srand(1);
    auto p = makePrepared(48000);
    for (const char* id : {"MAINLag", "MODLfo", "MODRnd", "ENVSens", "RNDSpeed", "LFOShape", "LFOSpeed"})
        setRaw(*p, id, 1.0f);
    setRaw(*p, "RNDBounce", 1.0f);
    setRaw(*p, "RNDShape", 0.0f);
    float lo = 1.0f, hi = 0.0f;
    run(*p, 400, 1.0f,
        [&](int)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto [a, b] = std::minmax_element(delayOf(*p, ch), delayOf(*p, ch) + block);
                lo = std::min(lo, *a);
                hi = std::max(hi, *b);
            }
        });
    // The overshooting random steps push the sum past both clamps.
    EXPECT_EQ(lo, 0.001f);
    EXPECT_EQ(hi, 2.0f * 0.024f + 0.001f);
}

TEST(ModulationPath, FullyRaisedRandomDepthAtFullLagGives49Milliseconds)
{
    auto p = makePrepared(48000);
    setRaw(*p, "MAINLag", 1.0f);
    setRaw(*p, "MODLfo", 0.0f);
    setRaw(*p, "MODRnd", 1.0f);
    setRaw(*p, "RNDSpeed", 0.0f); // steps replaced by 1
    setRaw(*p, "RNDShape", 0.0f);
    setRaw(*p, "ENVSens", 1.0f);
    run(*p, 400, 0.5f, [](int) {});
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            ASSERT_EQ(delayOf(*p, ch)[i], 2.0f * 0.024f + 0.001f) << ch << " " << i;
}

TEST(ModulationPath, WidthShiftsTheRightTriangleByHalfACycle)
{
    for (bool wide : {false, true})
    {
        SCOPED_TRACE(wide);
        auto p = makePrepared(48000);
        setRaw(*p, "LFOPhase", wide ? 1.0f : 0.0f);
        setRaw(*p, "MAINLag", 1.0f);
        setRaw(*p, "MODLfo", 1.0f);
        setRaw(*p, "MODRnd", 0.0f);
        setRaw(*p, "LFOSpeed", 0.5f);
        run(*p, 300, 0.0f, [](int) {});
        run(*p, 100, 0.0f,
            [&](int)
            {
                for (int i = 0; i < block; ++i)
                {
                    const float left = delayOf(*p, 0)[i], right = delayOf(*p, 1)[i];
                    if (!wide)
                        ASSERT_EQ(left, right);
                    else // right = 0.025 - (left - 0.025): the shaped triangle inverted
                        ASSERT_NEAR(left + right, 0.05f, 1e-6) << i;
                }
            });
    }
}

TEST(ModulationPath, RandomSpeedOffGivesAStaticOffsetSyncedOrNot)
{
    for (float synced : {0.0f, 1.0f})
    {
        SCOPED_TRACE(synced);
        auto p = makePrepared(48000);
        setRaw(*p, "RNDSpeed", 0.0f);
        setRaw(*p, "RNDSync", synced);
        setRaw(*p, "RNDShape", 0.0f);
        setRaw(*p, "MODLfo", 0.0f);
        setRaw(*p, "MODRnd", 0.5f);
        setRaw(*p, "MAINLag", 1.0f);
        run(*p, 300, 0.3f, [](int) {});
        const float weight = p->rndWeightSmoother.target;
        run(*p, 20, 0.3f,
            [&](int)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < block; ++i)
                        ASSERT_NEAR(delayOf(*p, ch)[i], 0.024f * (1.0f + weight) + 0.001f, 1e-6);
            });
    }
}

TEST(ModulationPath, SilentEnvelopeLeavesTheRandomDepthAtItsWeight)
{
    auto p = makePrepared(48000);
    run(*p, 20, 0.7f,
        [&](int)
        {
            for (int i = 0; i < block; ++i)
            {
                ASSERT_EQ(p->work.envSignal[i], 0.0f);
                ASSERT_EQ(p->work.rndDepth[i], p->rndWeightSmoother.buffer[i]);
            }
        });
}

TEST(ModulationPath, EnvelopeRaisesTheFreeRandomRateBy30Hz)
{
    auto p = makePrepared(48000);
    setRaw(*p, "RNDSpeed", 1.0f);
    setRaw(*p, "RNDEnvTo", 0.0f); // all of the envelope to the speed
    setRaw(*p, "ENVSens", 1.0f);
    run(*p, 300, 1.0f, [](int) {});
    // (A float glide towards 30 stalls a little short of it.)
    EXPECT_NEAR(p->rndPhasor.rateSmoother.current, 30.0f, 2e-3);
    for (int i = 0; i < block; ++i)
        ASSERT_EQ(p->work.rndRate[i], p->rndPhasor.rateSmoother.buffer[i] + 30.0f) << i;
}

TEST(ModulationPath, SyncedSourcesAnchorOnlyAtTheFirstChunkOfABlock)
{
    FakePlayHead playing;
    playing.bpm = 120.0;
    playing.ppq = 10.5;
    playing.playing = true;
    FakePlayHead stopped = playing;
    stopped.playing = false;

    const auto setUp = [](BrevantoAudioProcessor& p)
    {
        setRaw(p, "LFOSync", 1.0f);
        setRaw(p, "RNDSync", 1.0f);
        setRaw(p, "RNDSyncSpeed", 10.0f); // "1/8": two cycles per quarter note
    };
    juce::AudioBuffer<float> input(2, 3000);
    input.clear();

    // One block of three chunks while the host plays...
    std::srand(1);
    auto whole = makePrepared(48000);
    setUp(*whole);
    whole->setPlayHead(&playing);
    juce::AudioBuffer<float> a(input);
    process(*whole, a);

    // ... against the same chunks as blocks, anchored only in the first.
    std::srand(1);
    auto split = makePrepared(48000);
    setUp(*split);
    split->setPlayHead(&playing);
    juce::AudioBuffer<float> b(input);
    juce::AudioBuffer<float> first(b.getArrayOfWritePointers(), 2, 0, 1024);
    process(*split, first);
    EXPECT_NEAR(split->lfoPhasorL.phaseOut[0], 0.5f, 1e-4);
    EXPECT_EQ(split->lfoPhasorL.phaseOut[0], split->lfoPhasorR.phaseOut[0]);
    EXPECT_NEAR(split->rndPhasor.phaseOut[0], 0.0f, 1e-4); // 2 x 10.5 cycles
    split->setPlayHead(&stopped);
    juce::AudioBuffer<float> second(b.getArrayOfWritePointers(), 2, 1024, 1024);
    process(*split, second);
    juce::AudioBuffer<float> third(b.getArrayOfWritePointers(), 2, 2048, 952);
    process(*split, third);

    EXPECT_EQ(whole->lfoPhasorL.phase, split->lfoPhasorL.phase);
    EXPECT_EQ(whole->rndPhasor.phase, split->rndPhasor.phase);
    EXPECT_EQ(channelOf(a, 0), channelOf(b, 0));
    EXPECT_EQ(channelOf(a, 1), channelOf(b, 1));
    whole->setPlayHead(nullptr);
    split->setPlayHead(nullptr);
}

TEST(ModulationPath, SyncedRateFollowsTheTempo)
{
    FakePlayHead head;
    head.bpm = 120.0;
    auto p = makePrepared(48000);
    p->setPlayHead(&head);
    setRaw(*p, "LFOSync", 1.0f);
    setRaw(*p, "LFOSyncSpeed", 11.0f); // "1/16": 4 per quarter note, 8 Hz at 120
    run(*p, 200, 0.0f, [](int) {});
    // (A float glide this far from 1 stalls within a few ten-thousandths of its target.)
    EXPECT_EQ(p->lfoPhasorL.rateSmoother.target, 4.0f * 120.0f * 0.016666668f);
    EXPECT_NEAR(p->lfoPhasorR.rateSmoother.current, 8.0f, 1e-3);
    EXPECT_EQ(p->lastBpm, 120.0f);

    head.bpm = 90.0; // stopped transport: the rate follows the new tempo, the phase runs on
    run(*p, 200, 0.0f, [](int) {});
    EXPECT_NEAR(p->lfoPhasorL.rateSmoother.current, 6.0f, 1e-3);
    // The free rate is still offered every block, but the synced one is the target that holds.
    EXPECT_EQ(p->lfoPhasorL.rateSmoother.target, 4.0f * 90.0f * 0.016666668f);
    p->setPlayHead(nullptr);
}

TEST(ModulationPath, PhaseBeyondOneCycleShapesItsFraction)
{
    // Phases stay below 2 in use; one set further out takes the general remainder.
    for (float start : {0.25f, 3.25f})
    {
        SCOPED_TRACE(start);
        auto p = makePrepared(48000);
        setRaw(*p, "LFOPhase", 0.0f);
        p->lfoPhasorL.phase = start;
        p->lfoPhasorR.phase = start;
        runSilence(*p, 1);
        // The triangle crosses 0 at a quarter cycle.
        EXPECT_NEAR(p->work.lfoMeterCopy[0], 0.0f, 1e-3);
        EXPECT_GT(p->work.lfoMeterCopy[0], p->work.lfoMeterCopy[511]);
    }
}
