#include "processor/BrevantoAudioProcessor.h"
#include "editor/WrappedBrevantoAudioProcessorEditor.h"
#include "processor/PluginIdentity.h"

#include <cmath>

namespace
{
bool isFiniteNumber(const juce::var& value)
{
    const auto text = value.toString().trim();
    if (text.isEmpty())
        return false;
    auto p = text.getCharPointer();
    const double number = juce::CharacterFunctions::readDoubleValue(p);
    return p.isEmpty() && std::isfinite(number);
}
} // namespace

BrevantoAudioProcessor::BrevantoAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "Brevanto", createParameterLayout())
{
    apvts.state.setProperty("version", PluginIdentity::version, nullptr);
}

BrevantoAudioProcessor::~BrevantoAudioProcessor() = default;

const juce::String BrevantoAudioProcessor::getName() const
{
    return PluginIdentity::name;
}

void BrevantoAudioProcessor::prepareToPlay(double, int) {}

void BrevantoAudioProcessor::releaseResources() {}

void BrevantoAudioProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

double BrevantoAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool BrevantoAudioProcessor::acceptsMidi() const
{
    return false;
}

bool BrevantoAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* BrevantoAudioProcessor::createEditor()
{
    return new WrappedBrevantoAudioProcessorEditor(*this);
}

bool BrevantoAudioProcessor::hasEditor() const
{
    return true;
}

int BrevantoAudioProcessor::getNumPrograms()
{
    return 1;
}

int BrevantoAudioProcessor::getCurrentProgram()
{
    return 0;
}

void BrevantoAudioProcessor::setCurrentProgram(int) {}

const juce::String BrevantoAudioProcessor::getProgramName(int)
{
    return {};
}

void BrevantoAudioProcessor::changeProgramName(int, const juce::String&) {}

void BrevantoAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary(*xml, destData);
}

void BrevantoAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Projects saved by earlier versions hold an empty block here; anything that is not our own
    // tree is ignored, so the parameters keep their values.
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName(apvts.state.getType().toString()))
        return;

    auto state = juce::ValueTree::fromXml(*xml);
    if (!state.isValid())
        return;

    // A hand-edited or damaged entry must not leave a parameter at a value it cannot hold;
    // dropping it keeps that parameter as it is.
    for (int i = state.getNumChildren(); --i >= 0;)
        if (!isFiniteNumber(state.getChild(i).getProperty("value")))
            state.removeChild(i, nullptr);

    state.setProperty("version", PluginIdentity::version, nullptr);
    apvts.replaceState(state);
}

bool BrevantoAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrevantoAudioProcessor();
}
