/*
 * Compares the ladder's own process method with a reference implementation on the same settings
 * and input. Both go through run, which switches the denormal mode, builds a Setup for the
 * requested sample rate and times one chunk per iteration. The ladder object persists between
 * iterations, while its input stays fixed.
 */
#include "ToneLadder.h"
#include "ToneLadderReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
// The processor runs every block with denormals flushed; so does the measurement.
struct FlushDenormals
{
#if defined(__SSE__)
    unsigned int saved = _mm_getcsr();
    FlushDenormals()
    {
        // Bit 15 flushes denormal results to zero and bit 6 reads denormal operands as zero. The
        // OR keeps the other control bits, and the destructor puts the saved word back.
        _mm_setcsr(saved | 0x8040u);
    }
    ~FlushDenormals()
    {
        _mm_setcsr(saved);
    }
#endif
};

struct Setup
{
    std::unique_ptr<dsp::ToneLadder> ladder = std::make_unique<dsp::ToneLadder>();
    std::vector<float> input[2];
    std::vector<float> output[2];

    explicit Setup(float rate)
    {
        dsp::ToneLadder& t = *ladder;
        t.prepare(rate);
        // The target reads t.k, so it is computed after the first prepare call; the second call
        // follows once all the targets are set.
        t.cutoffSmoother.setTarget(1000.0f * 2.0f * 3.1415927f * t.k);
        t.resonanceSmoother.setTarget(0.8f);
        const float weights[5] = {0.5f, 1.0f, 1.0f, 0.5f, 0.25f};
        for (int m = 0; m < 5; ++m)
            t.mixSmoothers[m].setTarget(weights[m]);
        t.prepare(rate);
        t.drive = 1.0f;
        t.scale = 1.0f;
        t.bias = 0.1f;
        // Has to match the bias above: a new bias needs its own tanh here.
        t.tanhBias = std::tanh(0.1f);

        // The fixed seed gives both benchmarks identical noise at every rate.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
        for (int c = 0; c < 2; ++c)
        {
            input[c].resize(dsp::kChunkCapacity);
            output[c].resize(dsp::kChunkCapacity);
            for (float& x : input[c])
                x = dist(rng);
        }
    }
};

template <typename Process> void run(benchmark::State& state, Process process)
{
    // Declared before the Setup, so the mode covers its construction and is restored only after
    // its destruction. Without SSE this object does nothing.
    FlushDenormals flush;
    Setup s(static_cast<float>(state.range(0)));
    const float* in[2] = {s.input[0].data(), s.input[1].data()};
    float* out[2] = {s.output[0].data(), s.output[1].data()};
    for (auto _ : state)
    {
        process(*s.ladder, in, out, dsp::kChunkCapacity);
        benchmark::DoNotOptimize(s.output[0].data());
        benchmark::ClobberMemory();
    }
    // Time per internal (stereo) sample.
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * dsp::kChunkCapacity,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ToneLadderProcess(benchmark::State& state)
{
    run(state, [](dsp::ToneLadder& t, const float* const* in, float* const* out, int n) { t.process(in, out, n); });
}

void ToneLadderStraightforward(benchmark::State& state)
{
    // The reference function takes the same arguments as the lambda above, so it can be passed
    // directly.
    run(state, reference::processToneLadder);
}
} // namespace

// On a shared machine the fastest repetition is the steadiest figure.
static double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(ToneLadderProcess)->Arg(44100)->Arg(48000)->Arg(96000)->ComputeStatistics("min", fastest);
BENCHMARK(ToneLadderStraightforward)->Arg(44100)->Arg(48000)->Arg(96000)->ComputeStatistics("min", fastest);
