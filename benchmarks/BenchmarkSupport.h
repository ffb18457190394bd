#pragma once

#include "DspConstants.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace bench
{
constexpr float kRate = 48000.0f;
constexpr int kChunk = dsp::kChunkCapacity;

/// Reports the time per sample of a 1024-sample chunk as "ns_per_sample" (printed with an SI prefix).
inline void perSample(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kChunk);
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChunk,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

inline std::vector<float> noise(unsigned seed, float scale = 1.0f)
{
    std::vector<float> v(kChunk);
    for (float& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = scale * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}
} // namespace bench
