// What a VST3 host sees of the plug-in before any audio runs: identity, parameters, programs,
// buses, stored state, and the allocation-free process call.

#include "AllocationCounter.h"
#include "FrameworkCompat.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// What the host should report for one parameter. The position in the table below is part of the
// expectation too.
struct ParamInfo
{
    const char* id;
    const char* name;
    // A choice is normalised as its index over the number of choices less one: "1/4" is index 7 of
    // 13 note values, hence 7 / 12.
    float defaultNormalised;
    const char* defaultText;
};

// Host order, with the framework's Bypass last.
const ParamInfo expectedParams[] = {
    {"LFOSpeed", "LFO Speed", 0.2f, "0.20"},      {"LFOSyncSpeed", "LFO Sync Speed", 7.0f / 12.0f, "1/4"},
    {"LFOShape", "LFO Shape", 0.5f, "0.50"},      {"LFOPhase", "LFO Width", 0.5f, "0.50"},
    {"RNDSpeed", "RND Speed", 0.5f, "0.50"},      {"RNDSyncSpeed", "RND Sync Speed", 7.0f / 12.0f, "1/4"},
    {"RNDShape", "RND Shape", 0.8f, "0.80"},      {"RNDEnvTo", "RND Env To", 0.5f, "0.50"},
    {"ENVSpeed", "ENV Speed", 0.5f, "0.50"},      {"ENVSens", "ENV Sens", 0.0f, "0.00"},
    {"TONEColor", "TONE Color", 0.5f, "0.50"},    {"TONESlope", "TONE Slope", 0.0f, "6 dB/oct"},
    {"MODLfo", "MOD LFO", 0.5f, "0.50"},          {"MODRnd", "MOD RND", 0.25f, "0.25"},
    {"MAINMix", "MAIN Mix", 0.5f, "0.50"},        {"MAINLag", "MAIN Lag", 0.5f, "0.50"},
    {"INPUTLevel", "INPUT Level", 0.68f, "0.68"}, {"OUTPUTLevel", "OUTPUT Level", 0.68f, "0.68"},
    {"TONEFreq", "TONE Freq", 0.5f, "0.50"},      {"TONEQ", "TONE Reso", 0.0f, "0.00"},
    {"LFOSync", "LFO Sync", 0.0f, "Off"},         {"RNDSync", "RND Sync", 0.0f, "Off"},
    {"RNDBounce", "RND Bounce", 0.0f, "Off"},     {"TONEPre", "TONE Pre", 1.0f, "On"},
    {"TONEDry", "TONE Dry", 1.0f, "On"},
};

// Each test loads its own instance of the built bundle, so parameter changes in one test cannot
// reach another.
class HostedShell : public testing::Test
{
protected:
    // Uses EXPECT because the fatal ASSERT macros cannot be used in a function that returns a
    // value. On failure the caller gets a null pointer, so every test asserts on the result before
    // using it.
    std::unique_ptr<juce::AudioPluginInstance> load(double rate = 48000.0, int block = 512)
    {
        juce::String error;
        auto plugin = testhost::load(testhost::builtBundle(), rate, block, error);
        EXPECT_NE(plugin, nullptr) << error;
        return plugin;
    }

    // Runs silent blocks. The buffer is cleared each time because processBlock writes its output
    // over the input.
    static void process(juce::AudioPluginInstance& plugin, int blocks, int size)
    {
        juce::AudioBuffer<float> buffer(2, size);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            plugin.processBlock(buffer, midi);
        }
    }
};
} // namespace

TEST_F(HostedShell, DescribesItself)
{
    const auto d = testhost::describe(testhost::builtBundle());
    EXPECT_EQ(d.name, "Brevanto - Skarvel");
    EXPECT_EQ(d.manufacturerName, "Quilva");
    EXPECT_EQ(d.version, "1.1.0");
    EXPECT_EQ(d.category, "Fx");
    EXPECT_EQ(d.pluginFormatName, "VST3");
    EXPECT_FALSE(d.isInstrument);
    // Whether a scan lists channel counts depends on the framework, so the expected number is 2 or
    // 0 accordingly.
    const int scannedChannels = compat::scanReportsChannels ? 2 : 0;
    EXPECT_EQ(d.numInputChannels, scannedChannels);
    EXPECT_EQ(d.numOutputChannels, scannedChannels);

    // Loaded, the plug-in reports its stereo buses with every framework.
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    const auto loaded = plugin->getPluginDescription();
    EXPECT_EQ(loaded.name, "Brevanto - Skarvel");
    EXPECT_EQ(loaded.numInputChannels, 2);
    EXPECT_EQ(loaded.numOutputChannels, 2);
}

TEST_F(HostedShell, ListsTheParametersInHostOrderThenBypass)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    const auto& params = plugin->getParameters();
    const auto count = static_cast<int>(std::size(expectedParams));
    // The extra entry is the framework's Bypass. This check is fatal because the loop below
    // indexes the list by position.
    ASSERT_EQ(params.size(), count + 1);

    for (int i = 0; i < count; ++i)
    {
        const auto& expected = expectedParams[i];
        auto* p = params[i];
        SCOPED_TRACE(expected.id);
        // Finding the same object by ID and by position proves both the ID and its place in the
        // host order.
        EXPECT_EQ(testhost::findParameter(*plugin, expected.id), p);
        EXPECT_EQ(p->getName(100), expected.name);
        EXPECT_NEAR(p->getDefaultValue(), expected.defaultNormalised, 1e-6);
        EXPECT_NEAR(p->getValue(), expected.defaultNormalised, 1e-6);
        EXPECT_EQ(p->getText(p->getDefaultValue(), 100), expected.defaultText);
        EXPECT_TRUE(p->isAutomatable());
    }
    EXPECT_EQ(params[count]->getName(100), "Bypass");
}

TEST_F(HostedShell, ShowsChoiceTextsAndSnapsContinuousValues)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    auto* note = testhost::findParameter(*plugin, "LFOSyncSpeed");
    // The order matters beyond the display: the choice index also picks the entry in
    // noteCyclesPerBeat, which runs from "2" to "1/32" as well.
    const char* notes[] = {"2",   "1",    "1/2d", "1/1t", "1/2",  "1/4d", "1/2t",
                           "1/4", "1/8d", "1/4t", "1/8",  "1/16", "1/32"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(note->getText(static_cast<float>(i) / 12.0f, 100), notes[i]);

    auto* slope = testhost::findParameter(*plugin, "TONESlope");
    const char* slopes[] = {"6 dB/oct", "12 dB/oct", "18 dB/oct", "24 dB/oct"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(slope->getText(static_cast<float>(i) / 3.0f, 100), slopes[i]);

    auto* lag = testhost::findParameter(*plugin, "MAINLag");
    // Deliberately off the 0.01 grid, so the text expected at the end is that of the nearest step,
    // 0.46.
    lag->setValueNotifyingHost(0.456f);
    testhost::activate(*plugin, 48000.0, 512);
    process(*plugin, 1, 512);
    EXPECT_EQ(lag->getText(lag->getValue(), 100), "0.46");
}

TEST_F(HostedShell, AnswersTheFixedQuestions)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getName(), "Brevanto - Skarvel");
    EXPECT_FALSE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    EXPECT_EQ(plugin->getLatencySamples(), 0);
    EXPECT_EQ(plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE(plugin->supportsDoublePrecisionProcessing());
    // The processor's single unnamed program: the framework's VST3 client publishes a program
    // list only for two or more, so a host sees none.
    EXPECT_EQ(plugin->getNumPrograms(), 0);
}

TEST_F(HostedShell, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    // (A host may also disable the input bus; the framework's VST3 client handles that itself,
    // so that case is checked on the processor directly.)
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    using Set = juce::AudioChannelSet;
    const auto layout = [](Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add(in);
        l.outputBuses.add(out);
        return l;
    };
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Equal channel counts alone are not enough: 5.1 and quadraphonic match on both sides and must
    // still be refused.
    const Case cases[] = {
        {Set::mono(), Set::mono(), true},
        {Set::stereo(), Set::stereo(), true},
        {Set::mono(), Set::stereo(), false},
        {Set::stereo(), Set::mono(), false},
        {Set::create5point1(), Set::create5point1(), false},
        {Set::quadraphonic(), Set::quadraphonic(), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE((c.in.getDescription() + " -> " + c.out.getDescription()).toStdString());
        EXPECT_EQ(plugin->checkBusesLayoutSupported(layout(c.in, c.out)), c.accepted);
    }
}

TEST_F(HostedShell, StateRoundTripRestoresEveryParameter)
{
    auto source = load();
    ASSERT_NE(source, nullptr);
    const auto count = static_cast<int>(std::size(expectedParams));
    // A fixed seed makes the drawn values repeat from run to run on the same standard library.
    std::mt19937 rng(1234);
    std::vector<float> set(count);
    for (int i = 0; i < count; ++i)
    {
        auto* p = source->getParameters()[i];
        // Continuous parameters report no step count to the host; they hold steps of 0.01.
        const int steps = p->isDiscrete() ? p->getNumSteps() : 101;
        // A value the parameter can hold exactly, and not its default.
        int step = std::uniform_int_distribution<int>(0, steps - 1)(rng);
        // Puts the step on the normalised scale: step 37 of 101 becomes 0.37, and step 3 of the 13
        // note values becomes 0.25.
        set[i] = static_cast<float>(step) / static_cast<float>(steps - 1);
        // A value equal to the default would pass even if restoring did nothing, so it moves to an
        // end of the range: a default of 0.68 becomes 0, and one of 0.5 becomes 1.
        if (std::abs(set[i] - p->getDefaultValue()) < 1e-6f)
            set[i] = p->getDefaultValue() > 0.5f ? 0.0f : 1.0f;
        p->setValueNotifyingHost(set[i]);
    }
    // A VST3 receives the host's parameter changes with the process call, so blocks run before the
    // state is taken.
    testhost::activate(*source, 48000.0, 512);
    process(*source, 2, 512);

    juce::MemoryBlock state;
    source->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    auto restored = load();
    ASSERT_NE(restored, nullptr);
    // The target is a fresh instance still at its defaults. No block runs after this call, so the
    // restored values must be visible to the host right away.
    restored->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(expectedParams[i].id);
        EXPECT_NEAR(restored->getParameters()[i]->getValue(), set[i], 1e-5);
    }
}

TEST_F(HostedShell, DamagedOrForeignStateChangesNothing)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    auto* lag = testhost::findParameter(*plugin, "MAINLag");
    // Moves one parameter off its default of 0.5, so the test notices a rejected state that resets
    // everything as well as one that overwrites values.
    lag->setValueNotifyingHost(0.9f);

    juce::MemoryBlock state;
    plugin->getStateInformation(state);

    std::mt19937 rng(99);
    // The noise is as long as a real state, so its length alone does not give it away.
    std::vector<char> noise(state.getSize());
    for (auto& b : noise)
        b = static_cast<char>(rng());
    plugin->setStateInformation(noise.data(), static_cast<int>(noise.size()));
    plugin->setStateInformation(nullptr, 0);

    for (int i = 0; i < static_cast<int>(std::size(expectedParams)); ++i)
    {
        SCOPED_TRACE(expectedParams[i].id);
        // The conversion to std::string compares the characters; two plain const char pointers
        // would compare addresses.
        const float expected =
            expectedParams[i].id == std::string("MAINLag") ? 0.9f : expectedParams[i].defaultNormalised;
        EXPECT_NEAR(plugin->getParameters()[i]->getValue(), expected, 1e-5);
    }
}

TEST_F(HostedShell, ProcessAllocatesNothingOnTheAudioThread)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    testhost::activate(*plugin, 48000.0, 512);
    process(*plugin, 4, 512); // the host side settles its own buffers first

    // Created before counting starts, so the allocations for the audio buffer stay out of the
    // result.
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    auto* lag = testhost::findParameter(*plugin, "MAINLag");
    std::size_t allocations = 0;
    for (int b = 0; b < 200; ++b)
    {
        // Changes the value before each block, sweeping from 0 to 0.99 twice, so the blocks are
        // measured with parameter changes arriving and not just in a steady state.
        lag->setValueNotifyingHost(static_cast<float>(b % 100) / 100.0f);
        buffer.clear();
        // Opened after the parameter change and the clear, which belong to the host side, so that
        // only processBlock is counted.
        alloc::Scope scope;
        plugin->processBlock(buffer, midi);
        // Read while the scope is still open, and summed so that one check after the loop covers
        // all 200 blocks.
        allocations += scope.count();
    }
    EXPECT_EQ(allocations, 0u);
}
