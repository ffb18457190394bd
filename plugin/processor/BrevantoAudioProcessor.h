#pragma once

#include "processor/TempoSync.h"
#include "processor/ValueMapping.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "EnvelopeFollower.h"
#include "LagCore.h"
#include "ModPhasor.h"
#include "OnePoleSmoother.h"
#include "ParamSmoother.h"
#include "ShapeBiquad.h"
#include "StereoOnePole.h"
#include "ToneLadder.h"

#include <atomic>
#include <cstdint>
#include <vector>

class BrevantoAudioProcessor : public juce::AudioProcessor
{
public:
    BrevantoAudioProcessor();
    ~BrevantoAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState apvts;

    // Published at the end of every chunk for the editor's lamps.
    std::atomic<float> meterLfo{0.0f};
    std::atomic<float> meterRnd{0.0f};
    std::atomic<float> meterEnv{0.0f};
    std::atomic<float> meterInput{0.0f};

    // The signal chain. Only the audio thread (and preparation, while no block runs) touches it;
    // it is public for the tests, the editor uses apvts and the meter values only.
    dsp::OnePoleSmoother meterLfoSmoother, meterRndSmoother, meterEnvSmoother, meterInputSmoother;
    dsp::ParamSmoother lfoShapeSmoother;
    dsp::ParamSmoother envToDepthSmoother;
    dsp::ParamSmoother envToSpeedSmoother;
    dsp::ParamSmoother lfoWeightSmoother;
    dsp::ParamSmoother rndWeightSmoother;
    dsp::ParamSmoother dryPostSmoother;
    dsp::ParamSmoother lagDepthSmoother;
    dsp::ParamSmoother inputGainSmoother;
    dsp::ParamSmoother outputGainSmoother;
    dsp::ParamSmoother colourGainSmoother;
    dsp::EnvelopeFollower envFollower;
    dsp::ModPhasor lfoPhasorL, lfoPhasorR;
    dsp::ParamSmoother lfoWidthSmoother;
    dsp::StereoOnePole lfoOutputSmoother;
    dsp::ModPhasor rndPhasor;
    dsp::ShapeBiquad rndFilter;
    dsp::LagCore lagCore;
    dsp::ToneLadder toneLadder;
    dsp::StereoOnePole dcBlocker;
    std::vector<float> dryDelayLines[2]; ///< delay the dry copy by the latency
    uint64_t dryDelayLength = 0;         ///< length of both dry rings, the latency in internal samples
    int32_t dryDelayWritePos = 0;        ///< shared by both dry rings
    int osFactor = 1;                    ///< host samples are repeated this often to reach the internal rate
    float lastBpm = 0.0f;                ///< last tempo the host reported

    // The working signals of one chunk; nothing in them outlives a call. The last chunk's stay
    // readable until the next call.
    struct ChunkBuffers
    {
        float internalSignal[2][dsp::kChunkCapacity];
        float dryCopy[2][dsp::kChunkCapacity];
        float inputSum[dsp::kChunkCapacity];
        float delaySeconds[2][dsp::kChunkCapacity]; ///< the shaped LFO first, overwritten in place
        float lfoMeterCopy[dsp::kChunkCapacity];
        float rndMeterCopy[dsp::kChunkCapacity];
        float envMeterCopy[dsp::kChunkCapacity];
        float envSignal[dsp::kChunkCapacity];
        float envSpeed[dsp::kChunkCapacity];
        float envDepth[dsp::kChunkCapacity];
        float rndRate[dsp::kChunkCapacity];
        float rndOut[dsp::kChunkCapacity];
        float rndDepth[dsp::kChunkCapacity];
        float rightPhase[dsp::kChunkCapacity];
        float shapeNorm[dsp::kChunkCapacity]; ///< tanhf of the LFO drive
    };

    ChunkBuffers work{};

private:
    /// The parameter tree's raw values, looked up by ID once.
    const RawParameterSource parameters{apvts};

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    void pushTargets(const ControlValues& cv) noexcept;
    void processChunk(juce::AudioBuffer<float>& buffer, int hostPos, int hostLength, int numIn, const ControlValues& cv,
                      const SyncedModulation& sync, bool firstChunk) noexcept;

    // The steps of one chunk of n internal samples, in the order they run.
    void renderControlSmoothers(int n) noexcept;
    void fillInternalSignal(const juce::AudioBuffer<float>& buffer, int hostPos, int hostLength, int numIn) noexcept;
    void runModulationPath(int n, const ControlValues& cv, const SyncedModulation& sync, bool firstChunk) noexcept;
    void followEnvelope(int n) noexcept;
    void runRandomSource(int n, const ControlValues& cv, const SyncedModulation& sync, bool anchor) noexcept;
    void runLfo(int n, const ControlValues& cv, const SyncedModulation& sync, bool anchor) noexcept;
    void formDelayTimes(int n) noexcept;
    void applyInputGain(int n) noexcept;
    void alignDryCopy(int n) noexcept;
    void runToneAndDelay(bool toneFirst, int n) noexcept;
    void finishSignal(float gainComp, bool addDry, int n) noexcept;
    void writeBack(juce::AudioBuffer<float>& buffer, int hostPos, int hostLength, int numIn) const noexcept;
    void updateMeters(int n) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrevantoAudioProcessor)
};
