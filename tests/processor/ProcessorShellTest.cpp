// The processor as the framework sees it, without a host in between: tree, identity, bus rule,
// programs and stored state.

#include "processor/BrevantoAudioProcessor.h"
#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace
{
// Builds a layout with one input and one output bus. The framework's check compares the bus counts
// first, so another number of buses would be refused before the processor's own rule is asked.
juce::AudioProcessor::BusesLayout layout(const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add(in);
    l.outputBuses.add(out);
    return l;
}

// Reads the values in the order of getParameters, in their real ranges and not normalised to 0..1.
// The cast is needed because the base parameter class offers no ID; parameters that are not ranged
// are skipped.
std::vector<float> rawValues(BrevantoAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(param))
            values.push_back(p.apvts.getRawParameterValue(ranged->getParameterID())->load());
    return values;
}

juce::MemoryBlock stateOf(BrevantoAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}
} // namespace

TEST(ProcessorShell, TreeHasTypeAndVersion)
{
    BrevantoAudioProcessor p;
    EXPECT_EQ(p.apvts.state.getType().toString(), "Brevanto");
    EXPECT_EQ(p.apvts.state.getProperty("version").toString(), "1.1.0");
    EXPECT_EQ(p.getName(), "Brevanto - Skarvel");
}

// The list follows parameter order, so inserting or moving a parameter means editing it at the
// same place. Entries such as 7 show that these are unnormalised values.
TEST(ProcessorShell, FreshRawValuesAreTheDefaults)
{
    BrevantoAudioProcessor p;
    const std::vector<float> expected = {0.2f,  7,    0.5f, 0.5f,  0.5f,  7,    0.8f, 0.5f, 0.5f, 0, 0.5f, 0, 0.5f,
                                         0.25f, 0.5f, 0.5f, 0.68f, 0.68f, 0.5f, 0,    0,    0,    0, 1,    1};
    const auto raw = rawValues(p);
    // Stops the test on a size mismatch, since the loop below indexes both vectors.
    ASSERT_EQ(raw.size(), expected.size());
    for (size_t i = 0; i < raw.size(); ++i)
        EXPECT_NEAR(raw[i], expected[i], 1e-6) << "parameter " << i;
    EXPECT_EQ(p.getParameters().size(), ParameterIds::count);
}

TEST(ProcessorShell, BusRuleAcceptsOnlyEqualMonoOrStereo)
{
    BrevantoAudioProcessor p;
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(Set::mono(), Set::mono())));
    EXPECT_TRUE(p.checkBusesLayoutSupported(layout(Set::stereo(), Set::stereo())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::mono(), Set::stereo())));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::stereo(), Set::mono())));
    // Equal on both sides but with three channels, so equality alone is not enough.
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::createLCR(), Set::createLCR())));
    // Two channels as in stereo but without left and right roles: the rule compares channel sets,
    // not channel counts.
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::discreteChannels(2), Set::discreteChannels(2))));
    EXPECT_FALSE(p.checkBusesLayoutSupported(layout(Set::disabled(), Set::stereo())));
}

// The calls that select and rename must be accepted and have no effect; the name stays empty and
// the index 0.
TEST(ProcessorShell, OneUnnamedProgramThatCannotChange)
{
    BrevantoAudioProcessor p;
    EXPECT_EQ(p.getNumPrograms(), 1);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    EXPECT_EQ(p.getProgramName(0), "");
    p.setCurrentProgram(0);
    p.changeProgramName(0, "renamed");
    EXPECT_EQ(p.getProgramName(0), "");
    EXPECT_EQ(p.getCurrentProgram(), 0);
}

// Moves three parameters first so that the restored values cannot pass merely by being defaults.
// The block is also decoded to XML, to pin down the stored form: the tag, the version and one
// child per parameter.
TEST(ProcessorShell, StateCarriesTheTreeAndRestoresIt)
{
    BrevantoAudioProcessor source;
    source.apvts.getParameter(ParameterIds::MAINLag)->setValueNotifyingHost(0.9f);
    source.apvts.getParameter(ParameterIds::TONESlope)->setValueNotifyingHost(1.0f);
    source.apvts.getParameter(ParameterIds::TONEDry)->setValueNotifyingHost(0.0f);
    const auto block = stateOf(source);

    const auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("Brevanto"));
    EXPECT_EQ(xml->getStringAttribute("version"), "1.1.0");
    EXPECT_EQ(xml->getNumChildElements(), ParameterIds::count);

    BrevantoAudioProcessor restored;
    restored.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    // Compares the complete value lists, so parameters that were not moved are covered too.
    EXPECT_EQ(rawValues(restored), rawValues(source));
    EXPECT_EQ(restored.apvts.state.getProperty("version").toString(), "1.1.0");
}

TEST(ProcessorShell, UnusableStateChangesNothing)
{
    BrevantoAudioProcessor p;
    // Set away from its default of 0.5, so a state call that reset the parameters would be noticed
    // as well as one that loaded something.
    p.apvts.getParameter(ParameterIds::MAINMix)->setValueNotifyingHost(0.3f);
    const auto before = rawValues(p);

    // The fixed seed gives the same bytes on every run.
    std::mt19937 rng(5);
    std::vector<char> noise(300);
    for (auto& b : noise)
        b = static_cast<char>(rng());

    // Properly packed XML with a foreign tag: it decodes without error and has to be turned down
    // by its name.
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary(juce::XmlElement("SomethingElse"), foreign);

    p.setStateInformation(nullptr, 0);
    p.setStateInformation(noise.data(), static_cast<int>(noise.size()));
    p.setStateInformation(foreign.getData(), static_cast<int>(foreign.getSize()));
    EXPECT_EQ(rawValues(p), before);
}

// Rejection works per entry: the intact MAINLag still loads 0.9 while the two damaged ones keep
// what the target had.
TEST(ProcessorShell, DamagedEntriesKeepTheirParameters)
{
    BrevantoAudioProcessor source;
    source.apvts.getParameter(ParameterIds::MAINLag)->setValueNotifyingHost(0.9f);
    source.apvts.getParameter(ParameterIds::MAINMix)->setValueNotifyingHost(0.1f);
    // Copying the state first writes current parameter values into the tree, so the XML holds the
    // 0.9 and 0.1 set above.
    auto xml = source.apvts.copyState().createXml();
    for (auto* child : xml->getChildIterator())
    {
        if (child->getStringAttribute("id") == ParameterIds::MAINMix)
            child->setAttribute("value", "nan");
        // Text that is no number would read as 0 in a plain conversion; the 0.2 expected at the
        // end tells that apart from a kept value.
        if (child->getStringAttribute("id") == ParameterIds::LFOSpeed)
            child->setAttribute("value", "fast");
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*xml, block);

    BrevantoAudioProcessor target;
    target.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    EXPECT_FLOAT_EQ(target.apvts.getRawParameterValue(ParameterIds::MAINLag)->load(), 0.9f);
    // The target keeps its own 0.5, neither the 0.1 set in the source nor a NaN.
    EXPECT_FLOAT_EQ(target.apvts.getRawParameterValue(ParameterIds::MAINMix)->load(), 0.5f);
    EXPECT_FLOAT_EQ(target.apvts.getRawParameterValue(ParameterIds::LFOSpeed)->load(), 0.2f);
}

// Points HOME at an empty directory and then expects it to be still empty, so constructing and
// destroying processors must leave no files there.
TEST(ProcessorShell, ManyInstancesComeAndGoWithoutPreparation)
{
    const auto home = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("brevanto-shell-home");
    // Clears what an interrupted earlier run may have left, which would upset the file counts.
    home.deleteRecursively();
    ASSERT_TRUE(home.createDirectory());
    const auto oldHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);

    for (int i = 0; i < 100; ++i)
    {
        // Each instance is destroyed at the end of its pass, before the next one is built.
        auto p = std::make_unique<BrevantoAudioProcessor>();
        ASSERT_EQ(p->getName(), "Brevanto - Skarvel");
    }

    setenv("HOME", oldHome.toRawUTF8(), 1);
    EXPECT_EQ(home.getNumberOfChildFiles(juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 0);
    // The count above skips hidden entries; this one looks for names with a leading dot, the usual
    // form of settings files in a home directory.
    EXPECT_EQ(home.getNumberOfChildFiles(juce::File::findFilesAndDirectories, ".*"), 0);
    home.deleteRecursively();
}
