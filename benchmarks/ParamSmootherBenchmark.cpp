/*
 * Times one chunk of parameter smoothing per iteration, flipping the target between 1 and -1 so
 * that every pass starts with a changed target.
 */
#include "ParamSmoother.h"

#include <benchmark/benchmark.h>

static void ParamSmootherGlide(benchmark::State& state)
{
    dsp::ParamSmoother s;
    s.prepare(48000.0f);
    float target = 1.0f;
    for (auto _ : state)
    {
        s.setTarget(target);
        target = -target;
        s.process(dsp::kChunkCapacity);
        benchmark::DoNotOptimize(s.buffer[dsp::kChunkCapacity - 1]);
    }
    state.SetItemsProcessed(state.iterations() * dsp::kChunkCapacity);
}
BENCHMARK(ParamSmootherGlide);
