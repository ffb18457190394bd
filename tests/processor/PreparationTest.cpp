// Construction values and preparation: internal rate, latency, coefficients and the dry rings.

#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

namespace
{
// Gathers the smoothers that are direct members of the processor; allSmoothers adds the nested
// ones. The pointers are borrowed, so the list must not outlive p.
std::vector<dsp::ParamSmoother*> processorSmoothers(BrevantoAudioProcessor& p)
{
    return {&p.lfoShapeSmoother,   &p.envToDepthSmoother, &p.envToSpeedSmoother, &p.lfoWeightSmoother,
            &p.rndWeightSmoother,  &p.dryPostSmoother,    &p.lagDepthSmoother,   &p.inputGainSmoother,
            &p.outputGainSmoother, &p.colourGainSmoother, &p.lfoWidthSmoother};
}

// Leaves out the frequency and Q smoothers of rndFilter: they start at 100 and 0.707 with their
// dirty flags set, so the shared expectations of zero and not dirty would fail for them. The
// construction test checks those two by themselves.
std::vector<dsp::ParamSmoother*> allSmoothers(BrevantoAudioProcessor& p)
{
    auto all = processorSmoothers(p);
    for (auto* s : {&p.envFollower.attackSmoother, &p.envFollower.releaseSmoother, &p.envFollower.sensSmoother,
                    &p.lfoPhasorL.rateSmoother, &p.lfoPhasorR.rateSmoother, &p.rndPhasor.rateSmoother,
                    &p.rndFilter.gainSmoother, &p.lagCore.drySmoother, &p.lagCore.wetSmoother,
                    &p.toneLadder.cutoffSmoother, &p.toneLadder.resonanceSmoother})
        all.push_back(s);
    // Iterates by reference because the address of each element is stored; a loop copy would leave
    // dangling pointers in the list.
    for (auto& s : p.toneLadder.mixSmoothers)
        all.push_back(&s);
    return all;
}

// Counts the framework's host notifications of a changed latency.
struct LatencyListener : juce::AudioProcessorListener
{
    int latencyChanges = 0;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Other kinds of change arrive through the same callback and must not be counted.
        if (details.latencyChanged)
            ++latencyChanges;
    }
};
} // namespace

// Looks at the processor straight after its constructor, before any prepareToPlay, which is why
// the rings are empty, the rate factor is 1 and the ladder bias is still 0.
TEST(Construction, ChainHoldsItsStartValues)
{
    auto p = std::make_unique<BrevantoAudioProcessor>();
    for (auto* s : allSmoothers(*p))
    {
        EXPECT_EQ(s->target, 0.0f);
        EXPECT_EQ(s->current, 0.0f);
        EXPECT_FALSE(s->dirty);
    }
    EXPECT_EQ(p->rndFilter.freqSmoother.target, 100.0f);
    EXPECT_EQ(p->rndFilter.qSmoother.target, 0.707f);
    EXPECT_TRUE(p->rndFilter.freqSmoother.dirty);
    EXPECT_TRUE(p->rndFilter.qSmoother.dirty);
    EXPECT_EQ(p->rndFilter.freqSmoother.cutoffHz, 1.0f);
    EXPECT_EQ(p->osFactor, 1);
    EXPECT_EQ(p->lastBpm, 0.0f);
    EXPECT_TRUE(p->dryDelayLines[0].empty());
    EXPECT_TRUE(p->dryDelayLines[1].empty());
    EXPECT_EQ(p->dryDelayLength, 0u);
    EXPECT_EQ(p->toneLadder.ladderFactor, 1u);
    EXPECT_EQ(p->toneLadder.bias, 0.0f);
    EXPECT_EQ(p->envFollower.rectifierMode, dsp::absolute);
    EXPECT_EQ(p->envFollower.followMode, dsp::exponential);
}

// In each row osFactor is the smallest whole number that lifts the host rate to at least 44100:
// 8000 needs 6, since 5 gives only 40000, and 32000 needs 2 and lands on 64000. The ladder doubles
// its rate for the internal rates below 88200 and then costs 4 samples of latency; from 88200 up
// it runs at factor 1 with none.
TEST(Preparation, InternalRateLadderFactorAndLatencyPerHostRate)
{
    struct Case
    {
        double hostRate;
        int osFactor;
        float fsInt;
        uint64_t ladderFactor;
        // Counted in host samples; it stays 4 for the 8000 row although six internal samples make
        // up one host sample.
        int latency;
    };
    const Case cases[] = {
        {8000, 6, 48000, 2, 4},  {11025, 4, 44100, 2, 4},   {16000, 3, 48000, 2, 4},   {22050, 2, 44100, 2, 4},
        {32000, 2, 64000, 2, 4}, {44100, 1, 44100, 2, 4},   {48000, 1, 48000, 2, 4},   {88200, 1, 88200, 1, 0},
        {96000, 1, 96000, 1, 0}, {176400, 1, 176400, 1, 0}, {192000, 1, 192000, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hostRate);
        auto p = makePrepared(c.hostRate);
        EXPECT_EQ(p->osFactor, c.osFactor);
        EXPECT_EQ(p->lagCore.delayLine.sampleRate, c.fsInt);
        EXPECT_EQ(p->envFollower.k, 1.0f / c.fsInt);
        // The division is done in float and only then widened. A reciprocal computed in double
        // would differ in its low bits and fail the exact comparison.
        EXPECT_EQ(p->rndFilter.k, static_cast<double>(1.0f / c.fsInt));
        EXPECT_EQ(p->dcBlocker.sampleRate, c.fsInt);
        EXPECT_EQ(p->toneLadder.ladderFactor, c.ladderFactor);
        EXPECT_EQ(p->toneLadder.oversampledRate, static_cast<float>(c.ladderFactor) * c.fsInt);
        EXPECT_EQ(p->getLatencySamples(), c.latency);
        // The dry rings are exactly as long as the reported latency, which keeps the dry signal in
        // step with the delayed one. With no latency they are empty.
        EXPECT_EQ(p->dryDelayLength, static_cast<uint64_t>(c.latency));
        EXPECT_EQ(p->dryDelayLines[0].size(), static_cast<size_t>(c.latency));
        EXPECT_EQ(p->dryDelayLines[1].size(), static_cast<size_t>(c.latency));
        EXPECT_EQ(p->toneLadder.bias, 0.1f);
        EXPECT_EQ(p->toneLadder.tanhBias, std::tanh(0.1f));
        EXPECT_EQ(p->toneLadder.drive, 1.0f);
        EXPECT_EQ(p->toneLadder.scale, 1.0f);
    }
}

// Prepares one instance at two rates to show that the coefficients are computed anew each time.
// They shrink as the rate grows, from 0.0028455 to 0.0026146 for the meters, while k is the plain
// reciprocal of the rate.
TEST(Preparation, CoefficientsAt441And48)
{
    auto p = makePrepared(44100);
    EXPECT_NEAR(p->meterLfoSmoother.coef, 0.0028455f, 1e-7);
    EXPECT_EQ(p->meterInputSmoother.coef, p->meterLfoSmoother.coef);
    EXPECT_EQ(p->lfoOutputSmoother.coef, p->meterLfoSmoother.coef);
    EXPECT_NEAR(p->dcBlocker.coef, 0.0011392f, 1e-7);
    EXPECT_EQ(p->envFollower.k, 2.2675737e-05f);

    p->prepareToPlay(48000, 512);
    EXPECT_NEAR(p->meterEnvSmoother.coef, 0.0026146f, 1e-7);
    EXPECT_NEAR(p->dcBlocker.coef, 0.0010467f, 1e-7);
    EXPECT_EQ(p->lfoPhasorR.k, 2.0833333e-05f);
}

// The listener is attached before the first preparation, so the step from 0 to 4 already counts as
// one change. The odd block sizes 0, 100000 and 7 show that latency depends on the rate alone.
TEST(Preparation, LatencyFollowsReactivationAndTellsTheHostOnlyOnChange)
{
    auto p = std::make_unique<BrevantoAudioProcessor>();
    LatencyListener listener;
    p->addListener(&listener);

    p->prepareToPlay(48000, 512);
    EXPECT_EQ(p->getLatencySamples(), 4);
    // Same rate, so the latency stays 4 and the count must not move.
    p->prepareToPlay(48000, 0);
    EXPECT_EQ(listener.latencyChanges, 1);

    p->prepareToPlay(96000, 100000);
    EXPECT_EQ(p->getLatencySamples(), 0);
    EXPECT_TRUE(p->dryDelayLines[0].empty());
    EXPECT_EQ(listener.latencyChanges, 2);

    p->prepareToPlay(44100, 7);
    EXPECT_EQ(p->getLatencySamples(), 4);
    // The rings were emptied at 96000, so growing them again yields four zeros and no old audio.
    EXPECT_EQ(p->dryDelayLines[1], std::vector<float>(4, 0.0f));
    EXPECT_EQ(listener.latencyChanges, 3);
    // The listener is a local object, so it is detached before it goes out of scope.
    p->removeListener(&listener);
}

// Separates what a second preparation snaps, keeps and clears. The smoothers jump to the targets
// pushed by the processed block; phase, DC state, meter state and write position carry on; the
// envelope and random filter states read zero.
TEST(Preparation, LaterPreparationSnapsToPushedTargetsAndKeepsStates)
{
    auto p = makePrepared(48000);
    juce::AudioBuffer<float> buffer(2, 512);
    // A new AudioBuffer holds undefined samples, and the loop below fills only the left channel.
    buffer.clear();
    for (int i = 0; i < 512; ++i)
        buffer.setSample(0, i, std::sin(0.05f * static_cast<float>(i)));
    process(*p, buffer);
    // A smoother still marked dirty is the precondition here: had it already settled, the snap
    // checked below would prove little.
    ASSERT_TRUE(p->inputGainSmoother.dirty);

    const float phase = p->lfoPhasorL.phase;
    const float dcState = p->dcBlocker.state[0];
    const float meterState = p->meterInputSmoother.state;
    const int writePos = p->lagCore.delayLine.writePos[0];
    p->prepareToPlay(44100, 512);
    for (auto* s : allSmoothers(*p))
    {
        EXPECT_EQ(s->current, s->target);
        // The last of the 1024 buffered values must match too, so the snap has to reach the block
        // buffer as well as the current value.
        EXPECT_EQ(s->buffer[1023], s->target);
    }
    EXPECT_EQ(p->inputGainSmoother.current, 1.0f);
    EXPECT_EQ(p->lfoPhasorL.phase, phase);
    EXPECT_EQ(p->dcBlocker.state[0], dcState);
    EXPECT_EQ(p->meterInputSmoother.state, meterState);
    EXPECT_EQ(p->lagCore.delayLine.writePos[0], writePos);
    EXPECT_EQ(p->envFollower.state, 0.0f);
    EXPECT_EQ(p->rndFilter.s1, 0.0);
}

// With both mixes at 0 the output is the dry path alone, so the ring contents can be read straight
// from the output.
TEST(Preparation, RepeatedPreparationKeepsTheDryRingAndRestartsItsPosition)
{
    auto p = makePrepared(48000);
    setRaw(*p, "MAINMix", 0.0f);
    setRaw(*p, "TONEDry", 0.0f);
    // A long silence lets the mix smoothers glide to their new targets before anything is
    // measured.
    runSilence(*p, 3 * 48000);

    // Six samples do not divide evenly into a ring of four. Starting from position 0 they end at
    // 2, with the fifth and sixth overwriting the first two; a multiple of four would return to
    // the start and hide the reset.
    juce::AudioBuffer<float> ramp(2, 6);
    for (int i = 0; i < 6; ++i)
    {
        ramp.setSample(0, i, 0.1f * static_cast<float>(i + 1));
        // The right channel is negated so that swapped channels would show.
        ramp.setSample(1, i, -0.1f * static_cast<float>(i + 1));
    }
    process(*p, ramp);
    // Copies, not references, so they keep the contents from before the next preparation.
    const auto heldLeft = p->dryDelayLines[0];
    const auto heldRight = p->dryDelayLines[1];
    EXPECT_NE(p->dryDelayWritePos, 0);

    p->prepareToPlay(48000, 512);
    EXPECT_EQ(p->dryDelayWritePos, 0);
    EXPECT_EQ(p->dryDelayLines[0], heldLeft);
    EXPECT_EQ(p->dryDelayLines[1], heldRight);

    // The first four dry samples out are the held ones, from ring positions 0 to 3.
    juce::AudioBuffer<float> silence(2, 4);
    silence.clear();
    // Four samples are one full turn of the ring, so each held value comes out once before the new
    // silence does.
    process(*p, silence);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(silence.getSample(0, i), heldLeft[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(silence.getSample(1, i), heldRight[static_cast<size_t>(i)]) << i;
    }
}

TEST(Preparation, HostRateTooLowForAChunkLeavesBlocksUntouched)
{
    // 43 Hz would need a factor of 1026 to reach 44100, more than the 1024 samples of a chunk. The
    // others are zero, negative, not a number or infinite, or far too low.
    for (double rate : {43.0, 1.0, 0.0, -48000.0, std::nan(""), HUGE_VAL})
    {
        SCOPED_TRACE(rate);
        auto p = std::make_unique<BrevantoAudioProcessor>();
        p->prepareToPlay(rate, 512);
        EXPECT_EQ(p->getLatencySamples(), 0);
        juce::AudioBuffer<float> buffer(2, 700);
        buffer.clear();
        // Even samples go to the left channel and odd ones to the right, so both carry signal and
        // differ from each other.
        for (int i = 0; i < 700; ++i)
            buffer.setSample(i % 2, i, 0.25f);
        juce::AudioBuffer<float> original(buffer);
        process(*p, buffer);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(channelOf(buffer, ch), channelOf(original, ch));

        // A usable rate afterwards processes again.
        p->prepareToPlay(48000, 512);
        EXPECT_EQ(p->osFactor, 1);
        process(*p, buffer);
        // The buffer still holds the untouched input, so any difference comes from this call.
        EXPECT_NE(channelOf(buffer, 0), channelOf(original, 0));
    }
    // The lowest rate at which one host sample fills a chunk still processes.
    auto slow = std::make_unique<BrevantoAudioProcessor>();
    // Dividing by 1024 is exact in binary floating point, so the factor comes out at exactly 1024
    // and not one higher.
    slow->prepareToPlay(44100.0 / 1024.0, 512);
    EXPECT_EQ(slow->osFactor, 1024);
    juce::AudioBuffer<float> buffer(2, 3);
    buffer.clear();
    process(*slow, buffer);
}
