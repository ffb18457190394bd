/*
 * Times block operations on 1024-sample chunks of fixed noise. Each benchmark hands a lambda
 * without captures to run, which builds fresh Buffers, calls the lambda once per iteration and
 * then reports the rate through bench::perSample. Set-up lies outside the timed loop, so the
 * figure covers the kernel call and the memory barrier.
 */
#include "BenchmarkSupport.h"
#include "BlockArithmetic.h"

// Separate destinations, so that repeated runs do not drift into denormals (the in-place call runs
// the same vector loop). Per-sample figures count one sample index, both channels for the stereo forms.
namespace
{
// The pointer arrays point into the vectors, so the vectors must be declared before them. A copied
// Buffers would still point into the original's storage.
struct Buffers
{
    std::vector<float> a = bench::noise(1), b = bench::noise(2), m = bench::noise(3, 0.5f), s = bench::noise(4);
    float* stereo[2] = {a.data(), b.data()};
    float* other[2] = {s.data(), m.data()};
    std::vector<float> o1 = std::vector<float>(bench::kChunk), o2 = std::vector<float>(bench::kChunk);
    float* out[2] = {o1.data(), o2.data()};
    Buffers()
    {
        // Noise of -0.5 to 0.5 becomes 0.75 to 1.25. The elements change in place, so other[1]
        // stays valid.
        for (float& x : m)
            x = 1.0f + x * 0.5f; // keeps divisions away from zero
    }
};

template <typename F> void run(benchmark::State& state, F&& f)
{
    Buffers buf;
    for (auto _ : state)
    {
        f(buf);
        // Makes the compiler assume that reachable memory is read here, so the stores of each pass
        // count as used.
        benchmark::ClobberMemory();
    }
    bench::perSample(state);
}
} // namespace

static void AddMono(benchmark::State& state)
{
    run(state, [](Buffers& b) { dsp::addMono(b.a.data(), b.m.data(), b.o1.data(), bench::kChunk); });
}
BENCHMARK(AddMono);

static void AddMonoToStereo(benchmark::State& state)
{
    run(state, [](Buffers& b) { dsp::addMonoToStereo(b.stereo, b.m.data(), b.out, bench::kChunk); });
}
BENCHMARK(AddMonoToStereo);

static void AddStereo(benchmark::State& state)
{
    run(state, [](Buffers& b) { dsp::addStereo(b.stereo, b.other, b.out, bench::kChunk); });
}
BENCHMARK(AddStereo);

static void MultiplyMono(benchmark::State& state)
{
    run(state, [](Buffers& b) { dsp::multiplyMono(b.a.data(), b.m.data(), b.o1.data(), bench::kChunk); });
}
BENCHMARK(MultiplyMono);

static void MultiplyStereoByMono(benchmark::State& state)
{
    run(state, [](Buffers& b) { dsp::multiplyStereoByMono(b.stereo, b.m.data(), b.out, bench::kChunk); });
}
BENCHMARK(MultiplyStereoByMono);

static void DivideStereoByMono(benchmark::State& state)
{
    run(state, [](Buffers& b) { dsp::divideStereoByMono(b.stereo, b.m.data(), b.out, bench::kChunk); });
}
BENCHMARK(DivideStereoByMono);

static void ClampStereo(benchmark::State& state)
{
    // The noise spans -1 to 1, so roughly half of the samples lie beyond these limits and get
    // clamped.
    run(state, [](Buffers& b) { dsp::clampStereo(b.stereo, -0.5f, 0.5f, b.out, bench::kChunk); });
}
BENCHMARK(ClampStereo);

static void SumStereoToMono(benchmark::State& state)
{
    run(state, [](Buffers& b) { dsp::sumStereoToMono(b.stereo, b.o1.data(), bench::kChunk); });
}
BENCHMARK(SumStereoToMono);
