#include "BenchmarkSupport.h"
#include "ModPhasor.h"

#include <memory>

// Rates of the LFO (a few Hz) and of a fast random source (60 Hz, a wrap and a rand() every 800 samples).
static void ModPhasorProcess(benchmark::State& state)
{
    auto p = std::make_unique<dsp::ModPhasor>();
    p->prepare(bench::kRate);
    const std::vector<float> rate(bench::kChunk, static_cast<float>(state.range(0)));
    for (auto _ : state)
    {
        p->process(rate.data(), bench::kChunk);
        benchmark::ClobberMemory();
    }
    bench::perSample(state);
}
BENCHMARK(ModPhasorProcess)->Arg(2)->Arg(60);
