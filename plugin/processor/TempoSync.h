#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The only link between the host's transport and the signal chain, taken once per block.
struct SyncedModulation
{
    float lfoSyncHz = 0.0f;    ///< synced LFO rate
    float rndSyncHz = 0.0f;    ///< synced random step rate
    float lfoSyncPhase = 0.0f; ///< LFO cycles since song position 0, at the block's first sample
    float rndSyncPhase = 0.0f; ///< random-source cycles since song position 0
    bool hostAnchored = false; ///< the host plays and reports its position: the phases hold
};

/// Reads the play head (null when the host has none). lastBpm keeps the last tempo the host
/// reported; it changes only when a position carries a tempo.
SyncedModulation readHostTempo(juce::AudioPlayHead* playHead, float lfoSyncFactor, float rndSyncFactor, float& lastBpm);

/// The fractional part of a synced phase, in 0..1 also for negative song positions (pre-roll).
float anchoredPhase(float syncPhase) noexcept;
