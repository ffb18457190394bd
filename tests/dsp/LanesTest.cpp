#include "Lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#if DSP_HAS_LANES
namespace
{
uint32_t bitsOf(float f)
{
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Runs the lane tanh over the bit patterns begin, begin + stride, ... below end and counts the
// results that differ in any bit from the library's tanhf; with flushing, in the processor's mode.
uint64_t countMismatches(uint64_t begin, uint64_t end, uint64_t stride, bool flushDenormals)
{
#if defined(__SSE__)
    const unsigned int saved = _mm_getcsr();
    if (flushDenormals)
        _mm_setcsr(saved | 0x8040u);
#endif
    uint64_t mismatches = 0;
    dsp::lanes::Uint4 pattern = {};
    int lane = 0;
    auto check = [&]
    {
        const dsp::lanes::Float4 x = (dsp::lanes::Float4)pattern;
        const dsp::lanes::Uint4 y = (dsp::lanes::Uint4)dsp::lanes::tanh(x);
        for (int l = 0; l < lane; ++l)
            if (y[l] != bitsOf(std::tanh(x[l])))
                ++mismatches;
    };
    for (uint64_t b = begin; b < end; b += stride)
    {
        pattern[lane++] = static_cast<uint32_t>(b);
        if (lane == 4)
        {
            check();
            lane = 0;
        }
    }
    check();
#if defined(__SSE__)
    _mm_setcsr(saved);
#endif
    return mismatches;
}

uint64_t countMismatchesOf(std::initializer_list<uint32_t> patterns, bool flushDenormals)
{
    uint64_t mismatches = 0;
    for (uint32_t p : patterns)
        for (uint32_t sign : {0u, 0x80000000u})
            for (int32_t offset = -2; offset <= 2; ++offset)
                mismatches += countMismatches((p | sign) + offset, (p | sign) + offset + 1u, 1, flushDenormals);
    return mismatches;
}
} // namespace

// The edges of every case of the algorithm, a sweep of the range the ladder meets most, and a
// stride through all bit patterns.
TEST(LaneTanh, MatchesTheLibraryBitForBit)
{
    for (bool flush : {false, true})
    {
        SCOPED_TRACE(flush ? "denormals flushed" : "default mode");
        EXPECT_EQ(countMismatchesOf({0x00000000u, 0x00000002u, 0x00800000u, 0x24000000u, 0x32800000u, 0x3e317218u,
                                     0x3f051592u, 0x3f800000u, 0x40a00000u, 0x41000000u, 0x4195b844u, 0x41b00000u,
                                     0x7f7fffffu, 0x7f800002u, 0x7fc00000u, 0x7fffffffu},
                                    flush),
                  0u);
        EXPECT_EQ(countMismatches(0xbf000000u, 0xbf800000u, 7, flush), 0u);  // -0.5..-1
        EXPECT_EQ(countMismatches(0x3d000000u, 0x40000000u, 7, flush), 0u);  // 1/32..2
        EXPECT_EQ(countMismatches(0x3f800000u, 0x41b00000u, 97, flush), 0u); // 1..22, every reduction
        EXPECT_EQ(countMismatches(0, 1ull << 32, 65537, flush), 0u);
    }
}

// The proof over every input, in both modes (about a minute with the optimised build):
// dsp_tests --gtest_also_run_disabled_tests --gtest_filter=LaneTanh.DISABLED_*
TEST(LaneTanh, DISABLED_MatchesTheLibraryOnEveryInput)
{
    for (bool flush : {false, true})
    {
        const unsigned threads = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
        std::vector<uint64_t> mismatches(threads, 0);
        std::vector<std::thread> workers;
        const uint64_t share = (1ull << 32) / threads;
        for (unsigned w = 0; w < threads; ++w)
            workers.emplace_back(
                [&, w]
                {
                    const uint64_t end = w + 1 == threads ? 1ull << 32 : (w + 1) * share;
                    mismatches[w] = countMismatches(w * share, end, 1, flush);
                });
        uint64_t total = 0;
        for (unsigned w = 0; w < threads; ++w)
        {
            workers[w].join();
            total += mismatches[w];
        }
        EXPECT_EQ(total, 0u) << (flush ? "denormals flushed" : "default mode");
    }
}
#endif
