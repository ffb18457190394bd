#pragma once

// One block's road written plainly, operation after operation as the chain describes it: its own
// members, its own preparation, per-sample loops, the ladder one sub-sample at a time with the C
// library's tanhf. It shares with the processor only the pieces whose own tests pin them to their
// numbers (the control smoother, the parameter mapping, the elliptic section design), so a
// misreading in any fused pass or shortcut of the processor shows up as a differing bit.

#include "processor/ValueMapping.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "DspConstants.h"
#include "IirDesigner.h"
#include "ParamSmoother.h"

#include <cstdint>
#include <vector>

class BlockReference
{
public:
    BlockReference();

    /// prepareToPlay's steps for the host rate.
    void prepare(double sampleRate);
    /// processBlock's steps: the buffer's channels are the layout's (input equal to output), the
    /// parameters are read from apvts, the transport from playHead (may be null).
    void processBlock(juce::AudioBuffer<float>& buffer, const juce::AudioProcessorValueTreeState& apvts,
                      juce::AudioPlayHead* playHead);

    float meterLfo = 0.0f, meterRnd = 0.0f, meterEnv = 0.0f, meterInput = 0.0f;
    int latency = 0; ///< what the framework would be told

    static constexpr int N = dsp::kChunkCapacity;

private:
    struct OnePole
    {
        float sampleRate = 44100.0f;
        float coef = 0.0f;
        float state[2] = {0.0f, 0.0f};
    };

    struct Envelope
    {
        float k = 1.0f / 44100.0f;
        float state = 0.0f;
        dsp::ParamSmoother attack, release, sens;
    };

    struct Phasor
    {
        float k = 1.0f / 44100.0f;
        dsp::ParamSmoother rate;
        float phase = 0.0f;
        float held = 0.0f;
        float phaseOut[N] = {};
        float stepOut[N] = {};
    };

    struct RandomFilter
    {
        double k = static_cast<double>(1.0f / 44100.0f);
        dsp::ParamSmoother freq{1.0f}, q, gain;
        double s1 = 0.0, s2 = 0.0;
    };

    struct Lag
    {
        static constexpr int ringLength = 192000;
        dsp::ParamSmoother dry, wet;
        float sampleRate = 44100.0f;
        std::vector<float> ring[2];
        int32_t writePos[2] = {0, 0};
        float inputCopy[2][N] = {};
        float delayed[2][N] = {};
    };

    struct Cascade
    {
        std::vector<dsp::SosSection> sections;
        std::vector<dsp::SectionState> state[2];
    };

    struct Ladder
    {
        float k = 1.0f / 44100.0f;
        float oversampledRate = 44100.0f;
        dsp::ParamSmoother cutoff, resonance, mix[5];
        float drive = 1.0f, scale = 1.0f, bias = 0.0f, tanhBias = 0.0f;
        float stageState[4][2] = {};
        Cascade up, down;
        std::vector<float> subSamples[2];
        uint64_t factor = 1;
    };

    struct SyncValues
    {
        float lfoSyncHz = 0.0f, rndSyncHz = 0.0f, lfoSyncPhase = 0.0f, rndSyncPhase = 0.0f;
        bool hostAnchored = false;
    };

    void pushTargets(const ControlValues& cv);
    SyncValues readTempo(juce::AudioPlayHead* playHead, const ControlValues& cv);
    void clearWorkingBuffers();
    void modulationPath(int n, const ControlValues& cv, const SyncValues& sync, bool firstChunk);
    void followEnvelope(int n);
    static void runPhasor(Phasor& p, const float* rate, int n);
    void smoothRandom(int n);
    void lagCoreProcess(int n);
    void ladderPrepare(float internalRate);
    void ladderProcess(int n);
    static float runCascade(Cascade& c, int channel, float x);
    void meters(int n);

    // Members in the processor's order.
    OnePole meterLfoSmoother, meterRndSmoother, meterEnvSmoother, meterInputSmoother;
    dsp::ParamSmoother lfoShapeSmoother, envToDepthSmoother, envToSpeedSmoother, lfoWeightSmoother, rndWeightSmoother,
        dryPostSmoother, lagDepthSmoother, inputGainSmoother, outputGainSmoother, colourGainSmoother;
    Envelope envFollower;
    Phasor lfoPhasorL, lfoPhasorR;
    dsp::ParamSmoother lfoWidthSmoother;
    OnePole lfoOutputSmoother;
    Phasor rndPhasor;
    RandomFilter rndFilter;
    Lag lagCore;
    Ladder toneLadder;
    OnePole dcBlocker;
    std::vector<float> dryDelayLines[2];
    uint64_t dryDelayLength = 0;
    int32_t dryDelayWritePos = 0;
    int osFactor = 1;
    float lastBpm = 0.0f;

    // The working buffers of one call.
    float internalSignal[2][N];
    float dryCopy[2][N];
    float inputSum[N];
    float delaySeconds[2][N];
    float lfoMeterCopy[N], rndMeterCopy[N], envMeterCopy[N];
    float envSignal[N], envSpeed[N], envDepth[N], rndRate[N], rndOut[N], rndDepth[N], rightPhase[N];
};
