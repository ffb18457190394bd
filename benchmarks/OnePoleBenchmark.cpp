/*
 * Times the mono and the stereo one-pole filter working in place at 48 kHz. Both refill their
 * buffers from stored noise inside the timed loop, so the figures include those copies.
 */
#include "BenchmarkSupport.h"
#include "OnePoleSmoother.h"
#include "ParamSmoother.h"
#include "StereoOnePole.h"

static void OnePoleSmootherInPlace(benchmark::State& state)
{
    dsp::OnePoleSmoother s;
    s.coef = dsp::onePoleCoefficient(-125.66371f, bench::kRate);
    const auto input = bench::noise(1);
    std::vector<float> x(bench::kChunk);
    for (auto _ : state)
    {
        x = input; // fresh input: repeated filtering would decay into denormals
        s.process(x.data(), x.data(), bench::kChunk);
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    bench::perSample(state);
}
BENCHMARK(OnePoleSmootherInPlace);

static void StereoOnePoleInPlace(benchmark::State& state)
{
    dsp::StereoOnePole s;
    s.coef = dsp::onePoleCoefficient(-50.265484f, bench::kRate);
    const auto inL = bench::noise(1), inR = bench::noise(2);
    std::vector<float> l(bench::kChunk), r(bench::kChunk);
    // These pointers are taken once. The assignments in the loop copy vectors of equal size, which
    // reuses the storage of l and r and keeps ch valid.
    float* ch[2] = {l.data(), r.data()};
    for (auto _ : state)
    {
        l = inL;
        r = inR;
        s.process(ch, bench::kChunk);
        benchmark::ClobberMemory();
    }
    bench::perSample(state);
}
BENCHMARK(StereoOnePoleInPlace);
