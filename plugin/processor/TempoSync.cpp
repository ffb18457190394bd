#include "processor/TempoSync.h"
#include "processor/ValueMapping.h"

#include <cmath>

namespace
{
// 0.016666668 is 1/60 in single precision.
constexpr float perMinute = 0.016666668f;

// A host may report anything; only a tempo the chain can run at is remembered. Above the highest
// one the fastest note value (the table's last) would step a phasor by more than a cycle per
// sample at the lowest internal rate, and a phasor that falls that far behind its wraps never
// catches up.
bool isPlayableTempo(double bpm) noexcept
{
    const double highestTempo = 44100.0 * 60.0 / static_cast<double>(noteCyclesPerBeat.back());
    return bpm > 0.0 && bpm <= highestTempo;
}
} // namespace

SyncedModulation readHostTempo(juce::AudioPlayHead* playHead, float lfoSyncFactor, float rndSyncFactor, float& lastBpm)
{
    SyncedModulation sync;
    if (playHead == nullptr)
        return sync;

    if (const auto position = playHead->getPosition())
    {
        if (const auto bpm = position->getBpm(); bpm && isPlayableTempo(*bpm))
            lastBpm = static_cast<float>(*bpm);
        if (position->getIsPlaying())
        {
            if (const auto ppq = position->getPpqPosition())
            {
                const auto lfoPhase = static_cast<float>(static_cast<double>(lfoSyncFactor) * *ppq);
                const auto rndPhase = static_cast<float>(static_cast<double>(rndSyncFactor) * *ppq);
                // A position that is not a number, or too far out for a float, anchors nothing.
                if (std::isfinite(lfoPhase) && std::isfinite(rndPhase))
                {
                    sync.lfoSyncPhase = lfoPhase;
                    sync.rndSyncPhase = rndPhase;
                    sync.hostAnchored = true;
                }
            }
        }
    }

    sync.lfoSyncHz = lfoSyncFactor * lastBpm * perMinute;
    sync.rndSyncHz = rndSyncFactor * lastBpm * perMinute;
    return sync;
}

float anchoredPhase(float syncPhase) noexcept
{
    // The inner fmod keeps the sign, so -0.25 needs the added 1 to become 0.75; the outer one
    // brings 1.0 back to 0.
    return std::fmod(std::fmod(syncPhase, 1.0f) + 1.0f, 1.0f);
}
