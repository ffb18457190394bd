// Block processing: chunking, rate change, the dry path, the meters and the first blocks.

#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace testing_support;

namespace
{
// The same seed gives the same buffer. The channels are filled one after the other from a single
// generator, so they differ; the values run from -0.5 to just below 0.5.
juce::AudioBuffer<float> noise(int channels, int samples, unsigned seed)
{
    juce::Random random(static_cast<juce::int64>(seed));
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(ch, i, random.nextFloat() - 0.5f);
    return buffer;
}

// Each host sample repeated f times.
juce::AudioBuffer<float> repeated(const juce::AudioBuffer<float>& in, int f)
{
    // The integer division i / f selects the source: with f = 3, outputs 0 to 2 take sample 0 and
    // outputs 3 to 5 take sample 1.
    juce::AudioBuffer<float> out(in.getNumChannels(), in.getNumSamples() * f);
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            out.setSample(ch, i, in.getSample(ch, i / f));
    return out;
}

// Processes the input split into blocks of the given sizes and returns the output.
juce::AudioBuffer<float> processSplit(BrevantoAudioProcessor& p, const juce::AudioBuffer<float>& in,
                                      std::initializer_list<int> sizes)
{
    // A copy, because processing works in place and the tests use the same input again.
    juce::AudioBuffer<float> out(in);
    int pos = 0;
    for (int size : sizes)
    {
        // This buffer refers to the memory of out from pos on and holds no samples of its own, so
        // the result lands directly in out. The sizes must not add up to more than the input's
        // length; samples beyond their sum stay unprocessed.
        juce::AudioBuffer<float> block(out.getArrayOfWritePointers(), out.getNumChannels(), pos, size);
        process(p, block);
        pos += size;
    }
    return out;
}

struct Meters
{
    // Four floats leave no padding between them, so comparing the bytes of the struct compares
    // nothing but the values.
    float lfo, rnd, env, input;
    /// The same bits, not merely equal values.
    bool operator==(const Meters& o) const { return std::memcmp(this, &o, sizeof(Meters)) == 0; }
};

Meters metersOf(const BrevantoAudioProcessor& p)
{
    return {p.meterLfo.load(), p.meterRnd.load(), p.meterEnv.load(), p.meterInput.load()};
}

// Parameters that make every stage visible: envelope on, fast random source, some resonance.
void lively(BrevantoAudioProcessor& p)
{
    setRaw(p, "ENVSens", 0.6f);
    setRaw(p, "RNDSpeed", 0.9f);
    setRaw(p, "LFOSpeed", 0.7f);
    setRaw(p, "TONEQ", 0.4f);
    setRaw(p, "MAINLag", 0.8f);
}
} // namespace

TEST(BlockProcessing, LongBlockRunsInChunksOf1024)
{
    const auto input = noise(2, 2500, 1);
    // The random source draws on the C library's rand(), whose state is shared by the whole
    // process. Each instance therefore gets a fresh seed before it is made and finishes its run
    // before the next one starts; interleaved runs would take each other's numbers.
    std::srand(1);
    auto whole = makePrepared(48000);
    lively(*whole);
    const auto a = processSplit(*whole, input, {2500});
    std::srand(1);
    auto chunked = makePrepared(48000);
    lively(*chunked);
    // 1024 + 1024 + 452 = 2500, the division that the single long block is expected to get inside.
    const auto b = processSplit(*chunked, input, {1024, 1024, 452});
    std::srand(1);
    auto other = makePrepared(48000);
    lively(*other);
    // A counter-check with the same length cut differently: its meters must differ, or the
    // equality above would say nothing about where the chunks end.
    processSplit(*other, input, {1000, 1000, 500});

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(channelOf(a, ch), channelOf(b, ch));
    // The meters are those of the last chunk: 452 samples from 2048 on.
    EXPECT_TRUE(metersOf(*whole) == metersOf(*chunked));
    EXPECT_FALSE(metersOf(*whole) == metersOf(*other));
}

TEST(BlockProcessing, LowHostRatesRepeatUpAndKeepTheFirstOfEachGroup)
{
    struct Case
    {
        double hostRate, internalRate;
        int f;
        // At factor 3, a chunk of 1024 has room for 341 whole groups, which makes 1023 internal
        // samples. The remaining 171 of the 512 host samples make 513.
        std::initializer_list<int> internalBlocks; // the chunks the low rate must use
    };
    // 22.05 kHz: one chunk of 1024 internal samples; 16 kHz: chunks of 341 and 171 host samples.
    const Case cases[] = {{22050, 44100, 2, {1024}}, {16000, 48000, 3, {1023, 513}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hostRate);
        const auto input = noise(2, 512, 2);
        std::srand(1);
        auto low = makePrepared(c.hostRate);
        lively(*low);
        const auto out = processSplit(*low, input, {512});

        std::srand(1);
        auto high = makePrepared(c.internalRate);
        lively(*high);
        // The reference runs at the internal rate on input that is already repeated, in the same
        // chunks, so both instances should compute the same numbers.
        const auto internal = processSplit(*high, repeated(input, c.f), c.internalBlocks);

        // Host sample j is the first of its group: at factor 3, host sample 5 equals internal
        // sample 15.
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < 512; ++j)
                ASSERT_EQ(out.getSample(ch, j), internal.getSample(ch, j * c.f)) << "channel " << ch << " j " << j;
        EXPECT_TRUE(metersOf(*low) == metersOf(*high));
    }
}

TEST(BlockProcessing, EmptyBlockPushesTargetsOnly)
{
    auto p = makePrepared(48000);
    juce::AudioBuffer<float> buffer(2, 256);
    buffer.clear();
    buffer.setSample(0, 3, 0.5f);
    process(*p, buffer);
    const auto before = metersOf(*p);

    setRaw(*p, "MAINLag", 0.9f);
    // Two channels but no samples, so the smoothers have nothing to move over and only their
    // targets can change.
    juce::AudioBuffer<float> empty(2, 0);
    process(*p, empty);
    EXPECT_EQ(p->lagDepthSmoother.target, 0.9f);
    EXPECT_TRUE(metersOf(*p) == before);
}

TEST(BlockProcessing, EveryControlValueReachesItsSmoother)
{
    auto p = makePrepared(48000);
    const char* ids[] = {"LFOSpeed", "LFOShape",   "LFOPhase",    "RNDSpeed", "RNDShape", "RNDEnvTo",
                         "ENVSpeed", "ENVSens",    "TONEColor",   "MODLfo",   "MODRnd",   "MAINMix",
                         "MAINLag",  "INPUTLevel", "OUTPUTLevel", "TONEFreq", "TONEQ"};
    // Each control gets its own value, from 0.13 to about 0.93 in 17 steps of 0.05, all within
    // 0..1. Two controls wired the wrong way round would therefore show.
    float v = 0.13f;
    for (const char* id : ids)
    {
        setRaw(*p, id, v);
        v += 0.05f;
    }
    // These two take whole steps instead of a value from 0 to 1, so they are set outside the loop.
    setRaw(*p, "TONESlope", 2);
    setRaw(*p, "RNDBounce", 1);
    juce::AudioBuffer<float> empty(2, 0);
    process(*p, empty);

    // The expected values come from the mapping function itself. The test thus checks that each
    // value reaches the right smoother, not that the formulas are right.
    const auto cv = mapParameters(readRawParameters(p->apvts), p->toneLadder.k);
    const std::pair<const dsp::ParamSmoother*, float> pushes[] = {
        {&p->lfoPhasorL.rateSmoother, cv.lfoRateHz},
        {&p->lfoPhasorR.rateSmoother, cv.lfoRateHz},
        {&p->lfoWidthSmoother, cv.lfoWidth},
        {&p->lfoShapeSmoother, cv.lfoShape},
        {&p->rndPhasor.rateSmoother, cv.rndRateHz},
        {&p->envToDepthSmoother, cv.envToDepth},
        {&p->envToSpeedSmoother, cv.envToSpeed},
        {&p->rndFilter.freqSmoother, cv.rndSmoothHz},
        {&p->rndFilter.qSmoother, cv.rndSmoothQ},
        {&p->envFollower.attackSmoother, cv.envRate},
        {&p->envFollower.releaseSmoother, cv.envRate},
        {&p->envFollower.sensSmoother, cv.envSens},
        {&p->lfoWeightSmoother, cv.lfoWeight},
        {&p->rndWeightSmoother, cv.rndWeight},
        {&p->lagCore.drySmoother, cv.dryToCore},
        {&p->lagCore.wetSmoother, cv.wetGain},
        {&p->toneLadder.cutoffSmoother, cv.cutoffOmega},
        {&p->toneLadder.resonanceSmoother, cv.resonance},
        {&p->toneLadder.mixSmoothers[0], cv.m[0]},
        {&p->toneLadder.mixSmoothers[1], cv.m[1]},
        {&p->toneLadder.mixSmoothers[2], cv.m[2]},
        {&p->toneLadder.mixSmoothers[3], cv.m[3]},
        {&p->toneLadder.mixSmoothers[4], cv.m[4]},
        {&p->dryPostSmoother, cv.dryPost},
        {&p->lagDepthSmoother, cv.lagDepth},
        {&p->inputGainSmoother, cv.inputGain},
        {&p->outputGainSmoother, cv.outputGain},
        {&p->colourGainSmoother, cv.colourGain},
    };
    // Counts from 0 in the order of the table above, so a failure can be traced to its row.
    int index = 0;
    for (const auto& [smoother, value] : pushes)
        EXPECT_EQ(smoother->target, value) << "push " << index++;
    // No control value feeds these two, so they are compared with constants.
    EXPECT_EQ(p->rndFilter.gainSmoother.target, 0.0f);
    EXPECT_EQ(p->rndFilter.type, dsp::lowPass);
}

TEST(BlockProcessing, SmallMoveLeavesTheSmootherAlone)
{
    auto p = makePrepared(48000);
    setRaw(*p, "LFOSpeed", 0.0f);
    // Three seconds of silence let the smoother arrive at its target and clear dirty; the checks
    // below depend on that settled state.
    runSilence(*p, 3 * 48000);
    auto& rate = p->lfoPhasorL.rateSmoother;
    ASSERT_EQ(rate.target, 0.1f);
    ASSERT_FALSE(rate.dirty);

    // A step of 0.01 is too small to be taken over: the target keeps its old value exactly, and
    // the smoother does not start to move again.
    setRaw(*p, "LFOSpeed", 0.01f);
    runSilence(*p, 512);
    EXPECT_EQ(rate.target, 0.1f);
    EXPECT_FALSE(rate.dirty);
}

TEST(BlockProcessing, DryOnlyOutputIsTheInputTimesBothGainsLateByTheRing)
{
    auto p = makePrepared(48000);
    setRaw(*p, "MAINMix", 0.0f);
    setRaw(*p, "TONEDry", 0.0f);
    setRaw(*p, "INPUTLevel", 0.78f);
    setRaw(*p, "OUTPUTLevel", 0.6f);
    // The gains have to be at rest before the noise goes in, because the expected output uses one
    // constant for each of them.
    runSilence(*p, 3 * 48000);

    const auto input = noise(2, 1500, 3);
    auto output = processSplit(*p, input, {1500});
    // The gains as settled (about 1.778 and 0.631).
    const float inGain = p->inputGainSmoother.current;
    const float outGain = p->outputGainSmoother.current;
    // Once dirty is false, current holds for the whole block, which is what permits an exact
    // comparison of each sample.
    ASSERT_FALSE(p->inputGainSmoother.dirty);
    ASSERT_FALSE(p->outputGainSmoother.dirty);
    ASSERT_EQ(p->dryPostSmoother.current, 1.0f);
    ASSERT_NEAR(inGain, 1.778f, 1e-3);
    for (int ch = 0; ch < 2; ++ch)
    {
        // The ring delays by four samples, so the block begins with the last of the silence.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(output.getSample(ch, i), 0.0f);
        // Output sample 4 is input sample 0. The product is formed from left to right, input gain
        // first; grouping the factors differently could round the last bit differently and break
        // the exact equality.
        for (int i = 4; i < 1500; ++i)
            ASSERT_EQ(output.getSample(ch, i), input.getSample(ch, i - 4) * inGain * outGain) << ch << " " << i;
    }
}

TEST(BlockProcessing, DryRingIsSkippedFrom882kHzUp)
{
    auto p = makePrepared(96000);
    setRaw(*p, "MAINMix", 0.0f);
    setRaw(*p, "TONEDry", 0.0f);
    runSilence(*p, 3 * 96000);
    const auto input = noise(2, 700, 4);
    // Without the ring there is no delay, and the levels stay at their defaults, so the output has
    // to equal the input exactly.
    const auto output = processSplit(*p, input, {700});
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(channelOf(output, ch), channelOf(input, ch));
}

TEST(BlockProcessing, InputMeterOfAConstantSettlesAt04)
{
    auto p = makePrepared(48000);
    juce::AudioBuffer<float> buffer(2, 512);
    // 200 blocks of 512 samples are about 2.1 seconds at 48 kHz, time for the meter to settle. The
    // buffer is filled anew for each block because processing overwrites it.
    for (int b = 0; b < 200; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), 0.01f, 512);
        process(*p, buffer);
    }
    EXPECT_NEAR(p->meterInput.load(), 0.4f, 1e-5);
}

TEST(BlockProcessing, MonoLayoutRunsTheLeftChannelWithASilentRight)
{
    const auto input = noise(1, 3000, 5);
    std::srand(1);
    auto mono = makePrepared(48000, 1);
    lively(*mono);
    const auto out = processSplit(*mono, input, {3000});

    // The reference for mono: the same samples on the left and zeros on the right. Both runs start
    // from the same seed, so the left channels can be compared exactly.
    juce::AudioBuffer<float> stereoIn(2, 3000);
    stereoIn.clear();
    stereoIn.copyFrom(0, 0, input, 0, 0, 3000);
    std::srand(1);
    auto stereo = makePrepared(48000, 2);
    lively(*stereo);
    const auto stereoOut = processSplit(*stereo, stereoIn, {3000});

    EXPECT_EQ(out.getNumChannels(), 1);
    EXPECT_EQ(channelOf(out, 0), channelOf(stereoOut, 0));
}

TEST(BlockProcessing, FirstBlocksFadeInAndReactivationDoesNot)
{
    auto p = makePrepared(48000);
    runSilence(*p, 512);
    const float c = p->inputGainSmoother.coef;
    // The smoother starts from 0 and covers the fraction c of the remaining distance with each
    // sample. With a target of 1, the first value is c itself.
    EXPECT_EQ(p->inputGainSmoother.buffer[0], c);
    EXPECT_EQ(p->outputGainSmoother.buffer[0], c);
    // These two head for 0.5, so their first step is half as large.
    EXPECT_EQ(p->lagCore.wetSmoother.buffer[0], 0.5f * c);
    EXPECT_EQ(p->lagCore.drySmoother.buffer[0], 0.5f * c);
    // After n samples the distance left is (1 - c) to the power n, here with n = 512. The
    // tolerance allows for the rounding that adds up over the steps.
    EXPECT_NEAR(p->inputGainSmoother.current, 1.0f - std::pow(1.0f - c, 512.0f), 1e-4);

    // The same instance is prepared again at another rate. The smoothers keep the values they had
    // reached, so the first sample is already at full gain instead of fading in from 0.
    p->prepareToPlay(44100, 512);
    runSilence(*p, 512);
    EXPECT_EQ(p->inputGainSmoother.buffer[0], 1.0f);
    EXPECT_EQ(p->lagCore.wetSmoother.buffer[511], 0.5f);
}

TEST(BlockProcessing, SwitchChainsDiffer)
{
    // Every setting of the two tone switches gives its own chain.
    std::vector<std::vector<float>> outputs;
    const auto input = noise(2, 4096, 6);
    for (float pre : {0.0f, 1.0f})
        for (float dryOn : {0.0f, 1.0f})
        {
            // Seeded again for each instance, so that a difference between outputs comes from the
            // switches and not from the random source.
            std::srand(1);
            auto p = makePrepared(48000);
            setRaw(*p, "TONEFreq", 0.1f);
            setRaw(*p, "TONEPre", pre);
            setRaw(*p, "TONEDry", dryOn);
            outputs.push_back(channelOf(processSplit(*p, input, {4096}), 0));
        }
    // Compares each pair once: four outputs give six pairs, taken from the left channel only.
    for (size_t a = 0; a < outputs.size(); ++a)
        for (size_t b = a + 1; b < outputs.size(); ++b)
            EXPECT_NE(outputs[a], outputs[b]) << a << " " << b;
}
