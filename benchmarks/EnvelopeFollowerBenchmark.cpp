/*
 * Times the envelope follower on one repeated chunk of noise, after setting its targets and
 * preparing it outside the loop.
 */
#include "BenchmarkSupport.h"
#include "EnvelopeFollower.h"

#include <memory>

// The processor's setting: absolute value, exponential follow, settled rates and sensitivity.
static void EnvelopeFollowerProcess(benchmark::State& state)
{
    auto e = std::make_unique<dsp::EnvelopeFollower>();
    e->attackSmoother.setTarget(20.0f);
    e->releaseSmoother.setTarget(20.0f);
    e->sensSmoother.setTarget(1.0f);
    e->prepare(bench::kRate);
    const auto input = bench::noise(7);
    std::vector<float> x(bench::kChunk);
    for (auto _ : state)
    {
        // Processing overwrites x, so each pass needs the noise again; the cost of this copy is
        // part of the figure.
        x = input;
        e->process(x.data(), bench::kChunk);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    bench::perSample(state);
}
BENCHMARK(EnvelopeFollowerProcess);
