#include "BenchmarkSupport.h"
#include "ShapeBiquad.h"
#include "ShapeBiquadPlain.h"

#include <memory>

// The class reuses a design while frequency, Q and gain repeat; the plain form designs every
// sample. Settled: all three controls stand still (the usual case). Gliding: the frequency
// moves on every sample, as after a change of RND Shape.
namespace
{
template <bool Fresh> void run(benchmark::State& state, bool gliding)
{
    auto f = std::make_unique<dsp::ShapeBiquad>();
    f->freqSmoother.setTarget(20.0f);
    f->qSmoother.setTarget(2.0f);
    f->prepare(bench::kRate);
    const auto input = bench::noise(5);
    std::vector<float> x(bench::kChunk);
    float target = 20.0f;
    for (auto _ : state)
    {
        if (gliding)
        {
            target = target == 20.0f ? 80.0f : 20.0f;
            f->freqSmoother.setTarget(target);
            f->freqSmoother.current = target == 20.0f ? 80.0f : 20.0f; // keep it far from the target
        }
        x = input;
        if (Fresh)
            processWithFreshDesigns(*f, x.data(), bench::kChunk);
        else
            f->process(x.data(), bench::kChunk);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    bench::perSample(state);
}
} // namespace

static void ShapeBiquadReuseSettled(benchmark::State& state)
{
    run<false>(state, false);
}
BENCHMARK(ShapeBiquadReuseSettled);

static void ShapeBiquadFreshSettled(benchmark::State& state)
{
    run<true>(state, false);
}
BENCHMARK(ShapeBiquadFreshSettled);

static void ShapeBiquadReuseGliding(benchmark::State& state)
{
    run<false>(state, true);
}
BENCHMARK(ShapeBiquadReuseGliding);

static void ShapeBiquadFreshGliding(benchmark::State& state)
{
    run<true>(state, true);
}
BENCHMARK(ShapeBiquadFreshGliding);
