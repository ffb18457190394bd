/*
 * Turns the host's tempo and song position into rates and phases for the two modulation sources,
 * with lastBpm bridging calls in which no tempo arrives.
 */
#include "processor/TempoSync.h"

#include <cmath>

SyncedModulation readHostTempo(juce::AudioPlayHead* playHead, float lfoSyncFactor, float rndSyncFactor, float& lastBpm)
{
    SyncedModulation sync;
    // Without a play head both rates stay 0, whatever lastBpm holds.
    if (playHead == nullptr)
        return sync;

    if (const auto position = playHead->getPosition())
    {
        if (const auto bpm = position->getBpm())
            lastBpm = static_cast<float>(*bpm);
        if (position->getIsPlaying())
        {
            if (const auto ppq = position->getPpqPosition())
            {
                sync.lfoSyncPhase = static_cast<float>(static_cast<double>(lfoSyncFactor) * *ppq);
                sync.rndSyncPhase = static_cast<float>(static_cast<double>(rndSyncFactor) * *ppq);
                sync.hostAnchored = true;
            }
        }
    }

    // 0.016666668 is 1/60 in single precision.
    sync.lfoSyncHz = lfoSyncFactor * lastBpm * 0.016666668f;
    sync.rndSyncHz = rndSyncFactor * lastBpm * 0.016666668f;
    return sync;
}

float anchoredPhase(float syncPhase) noexcept
{
    // The inner fmod keeps the sign, so -0.25 needs the added 1 to become 0.75; the outer one
    // brings 1.0 back to 0.
    return std::fmod(std::fmod(syncPhase, 1.0f) + 1.0f, 1.0f);
}
