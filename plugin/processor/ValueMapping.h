#pragma once

#include <array>
#include <atomic>

namespace juce
{
class AudioProcessorValueTreeState;
}

// Turns the 25 raw parameter values into the control values of the signal chain, once per
// block. Plain functions and constant tables: nothing here holds state.

/// 101 points, entry i standing for the raw value i / 100.
using Curve101 = std::array<float, 101>;
/// Row-major 4 x 4: row r is the colour r / 3, column c the slope index c.
using Grid4x4 = std::array<float, 16>;

// The shaping curves, one per shaped parameter (the two MOD and the two level curves are pairs of
// equal tables).
namespace curves
{
extern const Curve101 LFOSpeed;    ///< Hz
extern const Curve101 LFOShape;    ///< drive of the triangle-to-square shaping
extern const Curve101 LFOPhase;    ///< cycles
extern const Curve101 RNDSpeed;    ///< Hz
extern const Curve101 RNDShape;    ///< Hz
extern const Curve101 RNDEnvTo;    ///< share
extern const Curve101 ENVSpeed;    ///< seconds
extern const Curve101 MODLfo;      ///< weight, never 0
extern const Curve101 MODRnd;      ///< weight, never 0
extern const Curve101 INPUTLevel;  ///< linear gain, 0.5 dB a step, 1 at 0.68
extern const Curve101 OUTPUTLevel; ///< linear gain, 0.5 dB a step, 1 at 0.68
extern const Curve101 TONEFreq;    ///< Hz
extern const Curve101 TONEColor;   ///< make-up gain after the ladder
} // namespace curves

/// Cycles per quarter note, indexed by the note-value choice ("2" first, "1/32" last).
extern const std::array<float, 13> noteCyclesPerBeat;

// The ladder's output-mix weights and the gain compensation over colour and slope.
namespace toneGrids
{
extern const Grid4x4 m0, m1, m2, m3, m4;
extern const Grid4x4 gainComp;
} // namespace toneGrids

/// Linear interpolation in a 101-point curve; x = 1 reads the last entry.
float curveLookup101(float x, const Curve101& table) noexcept;
/// Bilinear lookup; x the colour (0..1), y the slope coordinate (index / 3).
float lookupGrid4x4(float x, float y, const Grid4x4& grid) noexcept;

/// The raw (denormalised) parameter values, in host order.
struct RawParameters
{
    float LFOSpeed = 0, LFOSyncSpeed = 0, LFOShape = 0, LFOPhase = 0, RNDSpeed = 0, RNDSyncSpeed = 0, RNDShape = 0,
          RNDEnvTo = 0, ENVSpeed = 0, ENVSens = 0, TONEColor = 0, TONESlope = 0, MODLfo = 0, MODRnd = 0, MAINMix = 0,
          MAINLag = 0, INPUTLevel = 0, OUTPUTLevel = 0, TONEFreq = 0, TONEQ = 0, LFOSync = 0, RNDSync = 0,
          RNDBounce = 0, TONEPre = 0, TONEDry = 0;
};

/// What one block's parameters mean to the signal chain.
struct ControlValues
{
    float lfoRateHz = 0;     ///< free LFO rate
    float lfoWidth = 0;      ///< phase offset of the right LFO, cycles
    float lfoShape = 0;      ///< drive of the LFO shaping
    float rndRateHz = 0;     ///< free random step rate
    bool rndOff = false;     ///< the random steps are replaced by 1
    float envToDepth = 0;    ///< envelope share raising the random depth
    float envToSpeed = 0;    ///< envelope share raising the free random rate
    float rndSmoothHz = 0;   ///< corner of the random smoothing low-pass
    float rndSmoothQ = 0;    ///< its Q
    float envRate = 0;       ///< envelope follower rate, 1/s
    float envSens = 0;       ///< envelope sensitivity gain
    float lfoWeight = 0;     ///< LFO weight in the delay modulation
    float rndWeight = 0;     ///< random weight in the delay modulation
    float dryToCore = 0;     ///< dry share inside the delay core
    float wetGain = 0;       ///< wet gain inside the delay core
    float cutoffOmega = 0;   ///< ladder cutoff, radians per oversampled sample
    float resonance = 0;     ///< ladder feedback
    float m[5] = {};         ///< ladder output-mix weights m0..m4
    float dryPost = 0;       ///< gain of the latency-aligned dry copy
    float lagDepth = 0;      ///< delay modulation depth
    float inputGain = 0;     ///< linear
    float outputGain = 0;    ///< linear
    float colourGain = 0;    ///< make-up gain after the ladder
    float gainComp = 0;      ///< colour and slope compensation, constant for the block
    float lfoSyncFactor = 0; ///< cycles per quarter note
    float rndSyncFactor = 0; ///< cycles per quarter note
    bool lfoSynced = false;
    bool rndSynced = false;
    float tonePre = 0; ///< the TONEPre switch as read
    float toneDry = 0; ///< the TONEDry switch as read
};

/// Maps one block's raw values; ladderK is the tone filter's seconds per oversampled sample.
ControlValues mapParameters(const RawParameters& raw, float ladderK) noexcept;

/// Loads the 25 raw values from the parameter tree, one load each, in host order.
RawParameters readRawParameters(const juce::AudioProcessorValueTreeState& apvts) noexcept;

/// The same loads from the tree's atomics, found by ID once instead of every block.
class RawParameterSource
{
public:
    explicit RawParameterSource(const juce::AudioProcessorValueTreeState& apvts) noexcept;
    RawParameters read() const noexcept;

private:
    std::array<const std::atomic<float>*, 25> values{};
};
