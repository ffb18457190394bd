/*
 * Times the bare delay line and the core with its dry and wet smoothers under the same load: equal
 * noise and equal delay curves. Both keep one object across all iterations, so its construction
 * and set-up are not timed. The results go to separate arrays, which leaves the input unchanged
 * from pass to pass.
 */
#include "BenchmarkSupport.h"
#include "LagCore.h"

#include <cmath>
#include <memory>

// Delay times swept over the processor's 1 to 49 ms on both channels.
namespace
{
struct Delays
{
    std::vector<float> l = std::vector<float>(bench::kChunk), r = std::vector<float>(bench::kChunk);
    const float* ptr[2] = {l.data(), r.data()};
    Delays()
    {
        for (int i = 0; i < bench::kChunk; ++i)
        {
            const float p = static_cast<float>(i) / bench::kChunk;
            // Swings 24 ms around 25 ms, once per chunk. At i = 0 the left delay is 25 ms and the
            // right one, a quarter cycle ahead, is 49 ms, or 2352 samples at 48 kHz. A full cycle
            // lets the next pass continue without a jump.
            l[static_cast<size_t>(i)] = 0.025f + 0.024f * std::sin(6.2831855f * p);
            r[static_cast<size_t>(i)] = 0.025f + 0.024f * std::cos(6.2831855f * p);
        }
    }
};
} // namespace

static void LagDelayLineProcess(benchmark::State& state)
{
    auto line = std::make_unique<dsp::LagDelayLine>();
    line->sampleRate = bench::kRate;
    const Delays d;
    const auto l = bench::noise(1), r = bench::noise(2);
    const float* in[2] = {l.data(), r.data()};
    std::vector<float> ol(bench::kChunk), orr(bench::kChunk);
    float* out[2] = {ol.data(), orr.data()};
    for (auto _ : state)
    {
        line->process(in, out, d.ptr, bench::kChunk);
        benchmark::ClobberMemory();
    }
    bench::perSample(state);
}
BENCHMARK(LagDelayLineProcess);

static void LagCoreProcess(benchmark::State& state)
{
    auto core = std::make_unique<dsp::LagCore>();
    core->drySmoother.setTarget(0.5f);
    core->wetSmoother.setTarget(0.5f);
    core->prepare(bench::kRate);
    const Delays d;
    const auto l = bench::noise(1), r = bench::noise(2);
    const float* in[2] = {l.data(), r.data()};
    std::vector<float> ol(bench::kChunk), orr(bench::kChunk);
    float* out[2] = {ol.data(), orr.data()};
    for (auto _ : state)
    {
        core->process(in, out, d.ptr, bench::kChunk);
        benchmark::ClobberMemory();
    }
    bench::perSample(state);
}
BENCHMARK(LagCoreProcess);
