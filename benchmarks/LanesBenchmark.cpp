#include "Lanes.h"

#include <benchmark/benchmark.h>

#include <cmath>

#if DSP_HAS_LANES
namespace
{
constexpr int kValues = 256;

// The ladder's saturator arguments mostly lie within a few units of 0.1.
float argument(int i)
{
    return 0.1f + static_cast<float>(i - kValues / 2) * 0.02f;
}

void LibraryTanh(benchmark::State& state)
{
    float x[kValues];
    for (int i = 0; i < kValues; ++i)
        x[i] = argument(i);
    for (auto _ : state)
    {
        for (float& v : x)
            v = std::tanh(v) + 0.1f; // fed back, so that the values stay in range
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void LaneTanh(benchmark::State& state)
{
    dsp::lanes::Float4 x[kValues / 4];
    for (int i = 0; i < kValues; ++i)
        x[i / 4][i % 4] = argument(i);
    for (auto _ : state)
    {
        for (auto& v : x)
            v = dsp::lanes::tanh(v) + 0.1f;
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
} // namespace

BENCHMARK(LibraryTanh);
BENCHMARK(LaneTanh);
#endif
