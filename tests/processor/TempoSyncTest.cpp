// The tempo stage: synced rates and phases from the host's play head, and the remembered tempo.

#include "processor/TempoSync.h"
#include "../host/BadTransports.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

using testing_support::FakePlayHead;

// A synced rate is the tempo in beats per second times the factor: 120 / 60 = 2 Hz for factor 1,
// and 2 * 8 = 16 Hz for factor 8.
TEST(TempoSync, NoteValuesAt120Bpm)
{
    FakePlayHead head;
    head.bpm = 120.0;
    struct Case
    {
        float factor;
        float hz;
    };
    // "1/4", "1/32", "2", "1/2d" (whose factor is 0.333333, not a third)
    const Case cases[] = {{1.0f, 2.0f}, {8.0f, 16.0f}, {0.125f, 0.25f}, {0.333333f, 0.666666f}};
    for (const auto& c : cases)
    {
        float lastBpm = 0.0f;
        // The same factor goes in for both sources, so their rates must match exactly. lastBpm is
        // written back by the call.
        const auto sync = readHostTempo(&head, c.factor, c.factor, lastBpm);
        EXPECT_NEAR(sync.lfoSyncHz, c.hz, 1e-6) << c.factor;
        EXPECT_EQ(sync.rndSyncHz, sync.lfoSyncHz);
        EXPECT_EQ(lastBpm, 120.0f);
        EXPECT_FALSE(sync.hostAnchored);
    }
}

TEST(TempoSync, PlayingPositionAnchorsThePhases)
{
    FakePlayHead head;
    head.bpm = 120.0;
    head.playing = true;
    float lastBpm = 0.0f;

    // The phase is position times factor and is not wrapped yet: 10.5 * 2 = 21. anchoredPhase then
    // keeps the fraction, 0.5 for 10.5.
    head.ppq = 10.5;
    auto sync = readHostTempo(&head, 1.0f, 2.0f, lastBpm);
    EXPECT_TRUE(sync.hostAnchored);
    EXPECT_EQ(sync.lfoSyncPhase, 10.5f);
    EXPECT_EQ(sync.rndSyncPhase, 21.0f);
    EXPECT_EQ(anchoredPhase(sync.lfoSyncPhase), 0.5f);

    // Wrapping has to round down rather than towards zero, so that -0.25 becomes 0.75 and the
    // phase stays within one cycle.
    head.ppq = -0.25; // pre-roll
    sync = readHostTempo(&head, 1.0f, 1.0f, lastBpm);
    EXPECT_EQ(sync.lfoSyncPhase, -0.25f);
    EXPECT_EQ(anchoredPhase(sync.lfoSyncPhase), 0.75f);

    // The product is formed in double: a factor that is not a power of two keeps its precision.
    head.ppq = 1000001.0;
    sync = readHostTempo(&head, 0.333333f, 0.333333f, lastBpm);
    EXPECT_EQ(sync.lfoSyncPhase, static_cast<float>(static_cast<double>(0.333333f) * 1000001.0));
}

// The caller owns the remembered tempo. While it is still 0 and the host reports none, the rates
// are 0.
TEST(TempoSync, TempoIsRememberedAcrossBlocksWithoutOne)
{
    FakePlayHead head;
    float lastBpm = 0.0f;
    auto sync = readHostTempo(&head, 1.0f, 1.0f, lastBpm);
    EXPECT_EQ(sync.lfoSyncHz, 0.0f);
    EXPECT_EQ(sync.rndSyncHz, 0.0f);

    head.bpm = 120.0;
    // Called only for its effect on lastBpm; the result is dropped.
    readHostTempo(&head, 1.0f, 1.0f, lastBpm);
    head.bpm.reset();
    sync = readHostTempo(&head, 1.0f, 1.0f, lastBpm);
    EXPECT_EQ(lastBpm, 120.0f);
    EXPECT_EQ(sync.lfoSyncHz, 2.0f);

    head.hasPosition = false; // no position: rates still follow the last tempo, nothing anchored
    // Playing and a beat position are set on purpose: without a reported position neither may
    // anchor the phases.
    head.playing = true;
    head.ppq = 3.0;
    sync = readHostTempo(&head, 1.0f, 1.0f, lastBpm);
    EXPECT_EQ(sync.lfoSyncHz, 2.0f);
    EXPECT_FALSE(sync.hostAnchored);
}

// Anchoring needs both a running transport and a beat position, so each is withheld in turn. The
// rate needs neither: 90 / 60 = 1.5 Hz.
TEST(TempoSync, StoppedTransportOrMissingPositionDoesNotAnchor)
{
    FakePlayHead head;
    head.bpm = 90.0;
    head.ppq = 4.5;
    float lastBpm = 0.0f;
    auto sync = readHostTempo(&head, 1.0f, 1.0f, lastBpm);
    EXPECT_FALSE(sync.hostAnchored);
    EXPECT_EQ(sync.lfoSyncPhase, 0.0f);
    EXPECT_NEAR(sync.lfoSyncHz, 1.5f, 1e-6);

    head.playing = true;
    head.ppq.reset();
    sync = readHostTempo(&head, 1.0f, 1.0f, lastBpm);
    EXPECT_FALSE(sync.hostAnchored);
    EXPECT_NEAR(sync.rndSyncHz, 1.5f, 1e-6);
}

// A null play head differs from one without a position: the rates drop to 0 although 133 is
// remembered, and that tempo stays for later blocks.
TEST(TempoSync, NoPlayHeadGivesZeroRatesAndKeepsTheTempo)
{
    float lastBpm = 133.0f;
    const auto sync = readHostTempo(nullptr, 1.0f, 1.0f, lastBpm);
    EXPECT_EQ(sync.lfoSyncHz, 0.0f);
    EXPECT_EQ(sync.rndSyncHz, 0.0f);
    EXPECT_FALSE(sync.hostAnchored);
    EXPECT_EQ(lastBpm, 133.0f);
}

namespace
{
using testhost::BadTransport;
using testhost::badTransports;

// Both synced sources at their fastest note value, the LFO at full depth; the random steps are
// replaced by their constant, so the output does not depend on the shared rand() sequence.
std::unique_ptr<BrevantoAudioProcessor> syncedInstance(FakePlayHead& head)
{
    auto p = testing_support::makePrepared(48000);
    using testing_support::setRaw;
    setRaw(*p, "LFOSync", 1.0f);
    setRaw(*p, "RNDSync", 1.0f);
    setRaw(*p, "LFOSyncSpeed", 12.0f); // "1/32"
    setRaw(*p, "RNDSyncSpeed", 12.0f);
    setRaw(*p, "RNDSpeed", 0.0f);
    setRaw(*p, "MODLfo", 1.0f);
    setRaw(*p, "MAINLag", 1.0f);
    setRaw(*p, "MAINMix", 0.5f);
    p->setPlayHead(&head);
    return p;
}

bool finiteMeters(const BrevantoAudioProcessor& p)
{
    return std::isfinite(p.meterLfo.load()) && std::isfinite(p.meterRnd.load()) && std::isfinite(p.meterEnv.load()) &&
           std::isfinite(p.meterInput.load());
}

// Runs an instance that sees the bad block beside one that does not, on the same input and
// transport.
void checkRecovery(const BadTransport& bad)
{
    constexpr int block = 512, badBlock = 40, blocks = 240;
    FakePlayHead goodHead, badHead;
    for (auto* head : {&goodHead, &badHead})
    {
        head->bpm = 120.0;
        head->ppq = 0.0;
        head->playing = bad.playing;
    }
    auto seen = syncedInstance(badHead);
    auto spared = syncedInstance(goodHead);

    juce::AudioBuffer<float> a(2, block), b(2, block);
    float worst = 0.0f;
    for (int n = 0; n < blocks; ++n)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float x = 0.3f * std::sin(0.0575f * static_cast<float>(n * block + i) + ch);
                a.setSample(ch, i, x);
                b.setSample(ch, i, x);
            }
        badHead.bpm = goodHead.bpm;
        badHead.ppq = goodHead.ppq;
        if (n == badBlock)
            bad.applyTo(badHead);
        testing_support::process(*seen, a);
        testing_support::process(*spared, b);
        goodHead.advance(block, 48000.0);

        if (n == badBlock)
        {
            EXPECT_EQ(seen->lastBpm, 120.0f); // the last good tempo stays in force
        }
        ASSERT_TRUE(finiteMeters(*seen)) << "block " << n;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                ASSERT_TRUE(std::isfinite(a.getSample(ch, i))) << "block " << n;
                if (n >= blocks - 20)
                    worst = std::max(worst, std::fabs(a.getSample(ch, i) - b.getSample(ch, i)));
            }
    }
    EXPECT_LT(worst, 1e-6f);
    EXPECT_NEAR(seen->meterLfo.load(), spared->meterLfo.load(), 1e-6f);
    EXPECT_NEAR(seen->lfoPhasorL.phase, spared->lfoPhasorL.phase, 1e-5f);
    EXPECT_NEAR(seen->rndPhasor.phase, spared->rndPhasor.phase, 1e-5f);
    EXPECT_NEAR(seen->lfoOutputSmoother.state[0], spared->lfoOutputSmoother.state[0], 1e-6f);
}
} // namespace

// One bad block from the host must leave no trace: the instance that saw it ends up where an
// instance that never saw it is, and nothing it publishes is ever non-finite.
TEST(TempoSync, TransportThatIsNotANumberLeavesNoTrace)
{
    for (const auto& bad : badTransports)
    {
        SCOPED_TRACE(bad.what);
        checkRecovery(bad);
    }
}
