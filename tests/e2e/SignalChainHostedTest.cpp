// The signal chain as a VST3 host sees it: latency, every rate and block size, audible effect of
// the controls, automation without clicks, and no allocation on the audio thread.

#include "AllocationCounter.h"
#include "BadTransports.h"
#include "FrameworkCompat.h"
#include "HostPlayHead.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace
{
using Transport = testhost::HostPlayHead;

const double allRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};

std::unique_ptr<juce::AudioPluginInstance> loadPlugin(double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto plugin = testhost::load(testhost::builtBundle(), rate, block, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

/// Sets a hosted parameter to a raw value: 0..1 for continuous ones, an index for choices.
void setRaw(juce::AudioPluginInstance& plugin, const char* id, float raw, int choices = 0)
{
    auto* p = testhost::findParameter(plugin, id);
    ASSERT_NE(p, nullptr) << id;
    p->setValueNotifyingHost(choices > 1 ? raw / static_cast<float>(choices - 1) : raw);
}

using Signal = std::function<float(int i, int ch)>;

Signal sine(double hz, double rate, float amplitude)
{
    return [=](int i, int) { return amplitude * static_cast<float>(std::sin(6.283185307179586 * hz * i / rate)); };
}

Signal noise(float amplitude)
{
    // White noise from a fixed table, so that every render sees the same input.
    auto table = std::make_shared<std::vector<float>>(2 * 8 * 48000);
    juce::Random random(42);
    for (auto& v : *table)
        v = amplitude * (random.nextFloat() * 2.0f - 1.0f);
    return [table](int i, int ch) { return (*table)[static_cast<size_t>(2 * (i % (8 * 48000)) + ch)]; };
}

/// Renders samples of the signal in blocks; before each block, perBlock(blockIndex) may move things.
std::vector<float> render(juce::AudioPluginInstance& plugin, const Signal& input, int samples, int block,
                          const std::function<void(int)>& perBlock = {}, int channel = 0)
{
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    std::vector<float> out;
    out.reserve(static_cast<size_t>(samples));
    for (int pos = 0, b = 0; pos < samples; pos += block, ++b)
    {
        if (perBlock)
            perBlock(b);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample(ch, i, input(pos + i, ch));
        plugin.processBlock(buffer, midi);
        const float* data = buffer.getReadPointer(channel);
        out.insert(out.end(), data, data + std::min(block, samples - pos));
    }
    return out;
}

double rms(const std::vector<float>& v, size_t from = 0)
{
    double sum = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(v.size() - from));
}

/// Energy of the first difference over the energy of the signal: grows with the bandwidth.
double brightness(const std::vector<float>& v, size_t from)
{
    double diff = 0.0, all = 0.0;
    for (size_t i = from + 1; i < v.size(); ++i)
    {
        const double d = static_cast<double>(v[i]) - v[i - 1];
        diff += d * d;
        all += static_cast<double>(v[i]) * v[i];
    }
    return diff / all;
}

/// Times (in samples) of the upward zero crossings, interpolated between samples.
std::vector<double> upwardCrossings(const std::vector<float>& v, size_t from)
{
    std::vector<double> t;
    for (size_t i = from + 1; i < v.size(); ++i)
        if (v[i - 1] < 0.0f && v[i] >= 0.0f)
            t.push_back(static_cast<double>(i - 1) + v[i - 1] / (v[i - 1] - v[i]));
    return t;
}

/// Spread of the periods of a delayed sine: 0 for a fixed delay, larger the more the delay moves.
double periodSpread(const std::vector<float>& v, size_t from)
{
    const auto t = upwardCrossings(v, from);
    std::vector<double> periods;
    for (size_t i = 1; i < t.size(); ++i)
        periods.push_back(t[i] - t[i - 1]);
    const double mean = std::accumulate(periods.begin(), periods.end(), 0.0) / static_cast<double>(periods.size());
    double var = 0.0;
    for (double p : periods)
        var += (p - mean) * (p - mean);
    return std::sqrt(var / static_cast<double>(periods.size())) / mean;
}

/// The rate at which the period of a delayed sine swings, in Hz: half the count of mean crossings
/// of the (lightly smoothed) period series per second.
double modulationRate(const std::vector<float>& v, size_t from, double rate)
{
    const auto t = upwardCrossings(v, from);
    std::vector<double> periods;
    for (size_t i = 1; i < t.size(); ++i)
        periods.push_back(t[i] - t[i - 1]);
    std::vector<double> smooth;
    const size_t w = 8;
    for (size_t i = w; i < periods.size(); ++i)
        smooth.push_back(
            std::accumulate(periods.begin() + static_cast<long>(i - w), periods.begin() + static_cast<long>(i), 0.0) /
            static_cast<double>(w));
    const double mean = std::accumulate(smooth.begin(), smooth.end(), 0.0) / static_cast<double>(smooth.size());
    double lo = 1e9, hi = -1e9;
    for (double s : smooth)
    {
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    const double hysteresis = 0.2 * (hi - lo);
    int crossings = 0;
    int side = 0;
    for (double s : smooth)
    {
        const int now = s > mean + hysteresis ? 1 : (s < mean - hysteresis ? -1 : side);
        if (side != 0 && now != side)
            ++crossings;
        side = now;
    }
    const double seconds = (t.back() - t.front()) / rate;
    return crossings / 2.0 / seconds;
}

/// The plug-in announces a new latency from its own message thread; the host takes it in on its
/// message thread, which is this one. Runs this thread's message loop until the host sees it.
bool hostSeesLatency(juce::AudioPluginInstance& plugin, int expected)
{
    for (int waited = 0; waited < 2000 && plugin.getLatencySamples() != expected; ++waited)
    {
        while (compat::dispatchNextMessage(true))
        {
        }
        juce::Thread::sleep(1);
    }
    return plugin.getLatencySamples() == expected;
}

// A wet-only, LFO-only setting in which the delay sweeps a sine's pitch.
void lfoOnlyWet(juce::AudioPluginInstance& plugin)
{
    setRaw(plugin, "MAINMix", 1.0f);
    setRaw(plugin, "MODLfo", 1.0f);
    setRaw(plugin, "MODRnd", 0.0f);
    setRaw(plugin, "TONEFreq", 1.0f);
}
} // namespace

TEST(HostedSignalChain, ReportsTheLatencyOfTheRateItRunsAt)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    for (double rate : {48000.0, 96000.0, 8000.0, 88200.0, 44100.0, 192000.0, 22050.0, 176400.0, 32000.0})
    {
        SCOPED_TRACE(rate);
        const int expected = rate < 88200.0 ? 4 : 0;
        testhost::activate(*plugin, rate, 512);
        EXPECT_TRUE(hostSeesLatency(*plugin, expected));
        render(*plugin, noise(0.1f), 1024, 512);
        EXPECT_EQ(plugin->getLatencySamples(), expected);
    }
}

class HostedRates : public testing::TestWithParam<double>
{
};

TEST_P(HostedRates, ProcessesEveryBlockSizeAlike)
{
    // Dry through the delay core and the tone filter (no wet share, so the random source leaves
    // no trace): the output must not depend on how the host cuts its blocks.
    const double rate = GetParam();
    auto plugin = loadPlugin(rate);
    ASSERT_NE(plugin, nullptr);
    setRaw(*plugin, "MAINMix", 0.0f);
    const int samples = 150000;
    std::vector<float> reference;
    for (int block : {512, 1, 7, 64, 1024, 1025, 4096, 100000})
    {
        SCOPED_TRACE(block);
        // A fresh instance per size: the first blocks fade in the same way for each.
        auto fresh = loadPlugin(rate, block);
        setRaw(*fresh, "MAINMix", 0.0f);
        testhost::activate(*fresh, rate, block);
        const auto out = render(*fresh, sine(440.0, rate, 0.3f), block == 1 ? samples / 10 : samples, block);
        for (float v : out)
            ASSERT_TRUE(std::isfinite(v));
        EXPECT_GT(rms(out, out.size() / 2), 0.05);
        if (reference.empty())
        {
            reference = out;
            continue;
        }
        // A smoother jumps to its target (by up to 0.0001) at the first chunk start after it comes
        // that close, so the cut of the blocks moves those jumps; the ladder cutoff, a small number,
        // shows them most. Anything lost or repeated would differ by the sine itself.
        float worst = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(out[i] - reference[i]));
        EXPECT_LT(worst, 2e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(AllRates, HostedRates, testing::ValuesIn(allRates),
                         [](const testing::TestParamInfo<double>& info)
                         { return std::to_string(static_cast<int>(info.param)); });

TEST(HostedSignalChain, LagSweepsThePitchOfASine)
{
    const auto spreadFor = [](float lag)
    {
        auto plugin = loadPlugin();
        lfoOnlyWet(*plugin);
        setRaw(*plugin, "MAINLag", lag);
        testhost::activate(*plugin, 48000.0, 512);
        return periodSpread(render(*plugin, sine(1000.0, 48000.0, 0.3f), 3 * 48000, 512), 48000);
    };
    const double still = spreadFor(0.0f);
    const double swept = spreadFor(1.0f);
    EXPECT_LT(still, 0.002);
    EXPECT_GT(swept, 0.02);
}

TEST(HostedSignalChain, LfoSpeedSetsTheSweepRate)
{
    const auto rateFor = [](float speed)
    {
        auto plugin = loadPlugin();
        lfoOnlyWet(*plugin);
        setRaw(*plugin, "LFOSpeed", speed);
        testhost::activate(*plugin, 48000.0, 512);
        return modulationRate(render(*plugin, sine(1000.0, 48000.0, 0.3f), 6 * 48000, 512), 48000, 48000.0);
    };
    EXPECT_NEAR(rateFor(0.5f), 4.701, 0.7); // the LFO Speed curve at 0.5
    EXPECT_NEAR(rateFor(0.35f), 1.95, 0.4); // 0.1 + 29.9 x 0.35^2.7
}

TEST(HostedSignalChain, SyncedLfoFollowsAHostTempoChange)
{
    auto plugin = loadPlugin();
    lfoOnlyWet(*plugin);
    setRaw(*plugin, "LFOSync", 1.0f);
    setRaw(*plugin, "LFOSyncSpeed", 7.0f, 13); // "1/4"
    Transport head;
    head.bpm = 120.0;
    head.ppq = 0.0;
    head.playing = true;
    plugin->setPlayHead(&head);
    testhost::activate(*plugin, 48000.0, 512);

    const auto advance = [&](int) { head.advance(512, 48000.0); };
    const auto fast = render(*plugin, sine(1000.0, 48000.0, 0.3f), 6 * 48000, 512, advance);
    head.bpm = 60.0;
    const auto slow = render(*plugin, sine(1000.0, 48000.0, 0.3f), 6 * 48000, 512, advance);
    plugin->setPlayHead(nullptr);

    EXPECT_NEAR(modulationRate(fast, 48000, 48000.0), 2.0, 0.3); // a quarter note at 120
    EXPECT_NEAR(modulationRate(slow, 48000, 48000.0), 1.0, 0.2);
}

TEST(HostedSignalChain, TransportThatIsNotANumberLeavesNoTrace)
{
    constexpr int block = 512, badBlock = 40, blocks = 240;

    // The synced LFO at full depth; the random steps are replaced by their constant, so the
    // output does not depend on the shared rand() sequence.
    const auto renderWith = [&](bool playing, const testhost::BadTransport* bad)
    {
        auto plugin = loadPlugin();
        for (const char* id : {"LFOSync", "RNDSync", "MODLfo", "MAINLag"})
            setRaw(*plugin, id, 1.0f);
        setRaw(*plugin, "LFOSyncSpeed", 12.0f, 13); // "1/32"
        setRaw(*plugin, "RNDSpeed", 0.0f);
        setRaw(*plugin, "MAINMix", 0.5f);
        Transport head;
        head.playing = playing;
        plugin->setPlayHead(&head);
        testhost::activate(*plugin, 48000.0, block);
        const auto transport = [&](int b)
        {
            head.samples = static_cast<juce::int64>(b) * block;
            head.bpm = 120.0;
            head.ppq = playing ? static_cast<double>(head.samples) / 48000.0 * 2.0 : 0.0;
            if (bad != nullptr && b == badBlock)
                bad->applyTo(head);
        };
        auto out = render(*plugin, sine(440.0, 48000.0, 0.3f), blocks * block, block, transport);
        plugin->setPlayHead(nullptr);
        return out;
    };

    for (const auto& bad : testhost::badTransports)
    {
        SCOPED_TRACE(bad.what);
        const auto seen = renderWith(bad.playing, &bad);
        const auto spared = renderWith(bad.playing, nullptr);
        ASSERT_EQ(seen.size(), spared.size());
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](float x) { return std::isfinite(x); }));
        float worst = 0.0f;
        for (size_t i = (blocks - 20) * block; i < seen.size(); ++i)
            worst = std::max(worst, std::fabs(seen[i] - spared[i]));
        EXPECT_LT(worst, 1e-6f);
    }
}

namespace
{
// Noise through the tone filter alone: low-pass at colour 0, wet-only, no modulation.
std::vector<float> toneOf(const std::function<void(juce::AudioPluginInstance&)>& setUp)
{
    auto plugin = loadPlugin();
    setRaw(*plugin, "TONEColor", 0.0f);
    setRaw(*plugin, "MAINLag", 0.0f);
    setUp(*plugin);
    testhost::activate(*plugin, 48000.0, 512);
    return render(*plugin, noise(0.2f), 2 * 48000, 512);
}
} // namespace

TEST(HostedSignalChain, ToneFreqOpensTheLowPass)
{
    const auto dark = toneOf([](auto& p) { setRaw(p, "TONEFreq", 0.1f); });
    const auto bright = toneOf([](auto& p) { setRaw(p, "TONEFreq", 0.9f); });
    EXPECT_GT(brightness(bright, 24000), 3.0 * brightness(dark, 24000));
}

TEST(HostedSignalChain, SteeperSlopeCutsMoreAboveTheCutoff)
{
    double last = 1e9;
    for (int slope = 0; slope < 4; ++slope)
    {
        SCOPED_TRACE(slope);
        const auto out = toneOf(
            [slope](auto& p)
            {
                setRaw(p, "TONEFreq", 0.3f);
                setRaw(p, "TONESlope", static_cast<float>(slope), 4);
            });
        const double b = brightness(out, 24000);
        EXPECT_LT(b, 0.8 * last);
        last = b;
        EXPECT_GT(rms(out, 24000), 0.005); // still passes the band below the cutoff
    }
}

TEST(HostedSignalChain, ToneDryOffLetsTheDrySignalBypassTheFilter)
{
    const auto filtered = toneOf(
        [](auto& p)
        {
            setRaw(p, "MAINMix", 0.5f);
            setRaw(p, "TONEFreq", 0.0f);
        });
    const auto bypassing = toneOf(
        [](auto& p)
        {
            setRaw(p, "MAINMix", 0.5f);
            setRaw(p, "TONEFreq", 0.0f);
            setRaw(p, "TONEDry", 0.0f);
        });
    EXPECT_GT(brightness(bypassing, 24000), 5.0 * brightness(filtered, 24000));
}

TEST(HostedSignalChain, TonePreChangesTheOrderButNotTheLevel)
{
    const auto driven = [](float pre)
    {
        return toneOf(
            [pre](auto& p)
            {
                setRaw(p, "MAINMix", 0.5f);
                setRaw(p, "MAINLag", 1.0f);
                setRaw(p, "INPUTLevel", 1.0f); // into the saturating ladder
                setRaw(p, "TONEQ", 0.8f);
                setRaw(p, "TONEPre", pre);
            });
    };
    const auto before = driven(1.0f);
    const auto after = driven(0.0f);
    std::vector<float> difference(before.size());
    for (size_t i = 0; i < before.size(); ++i)
        difference[i] = before[i] - after[i];
    EXPECT_GT(rms(difference, 24000), 0.05 * rms(before, 24000));
    EXPECT_LT(rms(after, 24000), 2.0 * rms(before, 24000));
    EXPECT_GT(rms(after, 24000), 0.5 * rms(before, 24000));
}

TEST(HostedSignalChain, AutomationEveryBlockGlidesWithoutSteps)
{
    // Every smoothed control jumps to a new value at every block. The slope, the switches and the
    // colour's gain compensation take effect unsmoothed by design, so they stand still here.
    const char* moving[] = {"LFOSpeed",   "LFOShape",    "LFOPhase", "RNDSpeed", "RNDShape", "RNDEnvTo",
                            "ENVSpeed",   "ENVSens",     "MODLfo",   "MODRnd",   "MAINMix",  "MAINLag",
                            "INPUTLevel", "OUTPUTLevel", "TONEFreq", "TONEQ"};
    auto plugin = loadPlugin();
    testhost::activate(*plugin, 48000.0, 256);
    juce::Random random(5);
    const int block = 256;
    const auto out = render(*plugin, sine(150.0, 48000.0, 0.2f), 4 * 48000, block,
                            [&](int b)
                            {
                                if (b < 40)
                                    return; // past the fade-in
                                for (const char* id : moving)
                                    setRaw(*plugin, id, random.nextFloat());
                            });

    // A step at a block boundary would stand out against the sample-to-sample motion around it.
    int steps = 0;
    for (size_t b = 41 * block; b + 8 < out.size(); b += block)
    {
        const auto d = [&](size_t i) { return std::fabs(out[i] - out[i - 1]); };
        float around = 0.0f;
        for (size_t i = b - 6; i < b + 7; ++i)
            if (i != b)
                around = std::max(around, d(i));
        if (d(b) > 2.0f * around + 1e-4f)
            ++steps;
    }
    EXPECT_EQ(steps, 0);
}

TEST(HostedSignalChain, ProcessAllocatesNothingAtAnyRateWithEveryParameterMoving)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    Transport head;
    head.bpm = 128.0;
    head.ppq = 0.0;
    plugin->setPlayHead(&head);
    juce::Random random(17);
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    for (double rate : allRates)
    {
        SCOPED_TRACE(rate);
        testhost::activate(*plugin, rate, 512);
        for (int b = 0; b < 4; ++b) // the host side settles its own buffers first
            plugin->processBlock(buffer, midi);
        std::size_t allocations = 0;
        for (int b = 0; b < 100; ++b)
        {
            for (auto* p : plugin->getParameters())
                if (p->getName(100) != "Bypass")
                    p->setValueNotifyingHost(random.nextFloat());
            head.playing = (b / 20) % 2 == 0;
            head.bpm = 60.0 + b;
            head.advance(512, rate);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample(ch, i, random.nextFloat() - 0.5f);
            alloc::Scope scope;
            plugin->processBlock(buffer, midi);
            allocations += scope.count();
        }
        EXPECT_EQ(allocations, 0u);
    }
    plugin->setPlayHead(nullptr);
}
