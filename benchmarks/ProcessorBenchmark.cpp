// The whole processBlock: stereo, blocks of 512, at 44.1, 48 and 96 kHz, with the controls
// standing still and with every control moved before each block. The counter ns_per_frame is the
// CPU time per stereo frame (shown with an "s" suffix); the real-time factor at rate fs is
// 1e9 / (ns_per_frame x fs) seconds of audio per CPU second on one core.

#include "processor/BrevantoAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int blockSize = 512;

struct Transport : juce::AudioPlayHead
{
    double bpm = 120.0;
    double ppq = 0.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(bpm);
        info.setPpqPosition(ppq);
        info.setIsPlaying(true);
        return info;
    }
};

void fill(juce::AudioBuffer<float>& buffer, juce::Random& random, float level)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample(ch, i, level * (random.nextFloat() * 2.0f - 1.0f));
}

void setCounters(benchmark::State& state)
{
    const double frames = static_cast<double>(state.iterations()) * blockSize;
    state.counters["ns_per_frame"] =
        benchmark::Counter(frames * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// level: input noise amplitude; automate: every parameter moves before every block.
void processBlock(benchmark::State& state, double rate, float level, bool automate)
{
    auto p = std::make_unique<BrevantoAudioProcessor>();
    Transport transport;
    p->setPlayHead(&transport);
    p->setRateAndBufferSizeDetails(rate, blockSize);
    p->prepareToPlay(rate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random(1);

    // Past the fade-in and the glides of the defaults.
    for (int b = 0; b < static_cast<int>(8 * rate / blockSize); ++b)
    {
        fill(buffer, random, level);
        p->processBlock(buffer, midi);
    }

    // The input is made beforehand: forming denormal noise would itself take the slow path of
    // the arithmetic outside the processor, and that is not what is measured here.
    std::vector<juce::AudioBuffer<float>> inputs(16, juce::AudioBuffer<float>(2, blockSize));
    for (auto& input : inputs)
        fill(input, random, level);

    const auto& params = p->getParameters();
    size_t next = 0;
    for (auto _ : state)
    {
        if (automate)
        {
            state.PauseTiming();
            for (auto* param : params)
                param->setValueNotifyingHost(random.nextFloat());
            state.ResumeTiming();
        }
        const auto& input = inputs[next++ % inputs.size()];
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, input, ch, 0, blockSize);
        p->processBlock(buffer, midi);
        transport.ppq += blockSize / rate * 2.0;
        benchmark::DoNotOptimize(buffer.getReadPointer(0)[blockSize - 1]);
    }
    setCounters(state);
    p->setPlayHead(nullptr);
}

void Settled(benchmark::State& state)
{
    processBlock(state, static_cast<double>(state.range(0)), 0.25f, false);
}

void Automated(benchmark::State& state)
{
    processBlock(state, static_cast<double>(state.range(0)), 0.25f, true);
}

// Input in the denormal range costs no more than normal input: the block runs with denormals flushed.
void DenormalInput(benchmark::State& state)
{
    processBlock(state, 48000.0, 1e-39f, false);
}

void NormalInput(benchmark::State& state)
{
    processBlock(state, 48000.0, 0.25f, false);
}
} // namespace

// The machines are shared: with --benchmark_repetitions the fastest run is the one to read.
double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(Settled)
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(Automated)
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(DenormalInput)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
BENCHMARK(NormalInput)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
