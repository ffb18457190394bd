#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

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

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BrevantoAudioProcessor)
};
