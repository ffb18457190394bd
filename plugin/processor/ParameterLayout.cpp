/*
 * Builds the parameter list that the processor's value tree is created from. Three lambdas each
 * append one kind of parameter to a vector, and the calls after them fix the order, the display
 * names and the defaults. Continuous controls are bare 0..1 positions; the value mapping turns
 * them into rates, gains and weights.
 */
#include "processor/BrevantoAudioProcessor.h"
#include "processor/ParameterIds.h"

#include <memory>
#include <vector>

juce::AudioProcessorValueTreeState::ParameterLayout BrevantoAudioProcessor::createParameterLayout()
{
    using namespace ParameterIds;

    const juce::StringArray slopeChoices{"6 dB/oct", "12 dB/oct", "18 dB/oct", "24 dB/oct"};
    // The chosen position indexes noteCyclesPerBeat, so both lists need the same 13 notes in the
    // same order. Default 7 is "1/4", one cycle per beat.
    const juce::StringArray noteValueChoices{"2",   "1",    "1/2d", "1/1t", "1/2",  "1/4d", "1/2t",
                                             "1/4", "1/8d", "1/4t", "1/8",  "1/16", "1/32"};

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;

    const auto continuous = [&params](const char* id, const char* name, float defaultValue)
    {
        params.push_back(
            std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, name, 0.0f, 1.0f, defaultValue));
    };
    const auto choice = [&params](const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
    {
        params.push_back(
            std::make_unique<juce::AudioParameterChoice>(juce::ParameterID{id, 1}, name, choices, defaultIndex));
    };
    const auto toggle = [&params](const char* id, const char* name, bool defaultValue) {
        params.push_back(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{id, 1}, name, defaultValue));
    };

    continuous(LFOSpeed, "LFO Speed", 0.2f);
    choice(LFOSyncSpeed, "LFO Sync Speed", noteValueChoices, 7);
    continuous(LFOShape, "LFO Shape", 0.5f);
    continuous(LFOPhase, "LFO Width", 0.5f);
    continuous(RNDSpeed, "RND Speed", 0.5f);
    choice(RNDSyncSpeed, "RND Sync Speed", noteValueChoices, 7);
    continuous(RNDShape, "RND Shape", 0.8f);
    continuous(RNDEnvTo, "RND Env To", 0.5f);
    continuous(ENVSpeed, "ENV Speed", 0.5f);
    continuous(ENVSens, "ENV Sens", 0.0f);
    continuous(TONEColor, "TONE Color", 0.5f);
    choice(TONESlope, "TONE Slope", slopeChoices, 0);
    continuous(MODLfo, "MOD LFO", 0.5f);
    continuous(MODRnd, "MOD RND", 0.25f);
    continuous(MAINMix, "MAIN Mix", 0.5f);
    continuous(MAINLag, "MAIN Lag", 0.5f);
    // Position 0.68 lands on entry 68 of the level curve, a gain of 1.0, so the default leaves the
    // level unchanged.
    continuous(INPUTLevel, "INPUT Level", 0.68f);
    continuous(OUTPUTLevel, "OUTPUT Level", 0.68f);
    continuous(TONEFreq, "TONE Freq", 0.5f);
    continuous(TONEQ, "TONE Reso", 0.0f);
    toggle(LFOSync, "LFO Sync", false);
    toggle(RNDSync, "RND Sync", false);
    toggle(RNDBounce, "RND Bounce", false);
    toggle(TONEPre, "TONE Pre", true);
    toggle(TONEDry, "TONE Dry", true);

    // The layout takes ownership by moving the pointers out of the vector.
    return {params.begin(), params.end()};
}
