/*
 * Checks a two-channel delay line that reads between samples with a cubic curve, using impulses
 * for timing and noise for exact comparisons. runFixed() feeds a whole signal through a line in
 * chunks, and since the ring and write positions stay in the line, the chunks join up as one
 * stream. PlainLine repeats the same arithmetic without limits on the request and serves as
 * reference inside the valid range. The last tests cover requests outside it, which must read as
 * the nearest allowed delay.
 */
#include "LagDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr int N = dsp::LagDelayLine::kLength;
constexpr int kChunk = 1024;

// The read without any guard: valid for requests in (3, N].
struct PlainLine
{
    float sampleRate = 44100.0f;
    std::vector<float> ring[2] = {std::vector<float>(N), std::vector<float>(N)};
    int32_t writePos[2] = {0, 0};

    void process(const float* const* in, float* const* out, const float* const* delaySeconds, int n)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // The sample is stored before the read, so writePos then points one past the
                // newest sample and at the oldest one.
                ring[ch][static_cast<size_t>(writePos[ch])] = in[ch][i];
                writePos[ch] = (writePos[ch] + 1) % N;
                const float x = delaySeconds[ch][i] * sampleRate;
                // Splits the request into a whole step back and a fraction forward. For 10.5, c is
                // 11 and t is 0.5, so y0 to y3 are 10, 9, 8 and 7 samples old and the result lies
                // 8.5 samples back, two less than requested.
                const int c = static_cast<int>(std::ceil(x));
                const float t = std::ceil(x) - x;
                // The remainder of a negative number is negative in C++, so N is added before the
                // second one. With writePos 3 and c 11, -8 becomes N - 8.
                const int r = ((writePos[ch] - c) % N + N) % N;
                const float y0 = ring[ch][static_cast<size_t>(r)];
                const float y1 = ring[ch][static_cast<size_t>((r + 1) % N)];
                const float y2 = ring[ch][static_cast<size_t>((r + 2) % N)];
                const float y3 = ring[ch][static_cast<size_t>((r + 3) % N)];
                // The slopes at y1 and y2 are half the difference of their neighbours, (y2 - y0) /
                // 2 and (y3 - y1) / 2. They are written as two halves, and regrouping them could
                // change the rounding that the bitwise comparison relies on.
                const float m1 = 0.5f * (y1 - y0) + 0.5f * (y2 - y1);
                const float m2 = 0.5f * (y3 - y2) + 0.5f * (y2 - y1);
                const float t2 = t * t, t3 = t * t * t;
                // At t = 0 this is exactly y1, which is why whole requests return input samples
                // unchanged.
                out[ch][i] = m1 * (t3 - 2.0f * t2 + t) + (2.0f * t3 - 3.0f * t2 + 1.0f) * y1 + m2 * (t3 - t2) +
                             (3.0f * t2 - 2.0f * t3) * y2;
            }
    }
};

struct Signal
{
    std::vector<float> ch[2];
    explicit Signal(size_t n, float fill = 0.0f) : ch{std::vector<float>(n, fill), std::vector<float>(n, fill)} {}
};

// Runs total samples through the line in chunks of kChunk, with one fixed delay in samples per channel.
template <typename Line> Signal runFixed(Line& line, const Signal& input, float samplesL, float samplesR)
{
    const size_t total = input.ch[0].size();
    Signal out(total);
    // The line multiplies by its rate again, and that round trip may not restore the number
    // exactly. Tests that need a whole or half sample assert it first.
    std::vector<float> dl(kChunk, samplesL / line.sampleRate), dr(kChunk, samplesR / line.sampleRate);
    const float* delays[2] = {dl.data(), dr.data()};
    for (size_t pos = 0; pos < total; pos += kChunk)
    {
        // The last chunk may be shorter: 3000 samples run as 1024, 1024 and 952. The delays are
        // constant, so their buffers are reused from the start.
        const int n = static_cast<int>(std::min<size_t>(kChunk, total - pos));
        const float* in[2] = {input.ch[0].data() + pos, input.ch[1].data() + pos};
        float* o[2] = {out.ch[0].data() + pos, out.ch[1].data() + pos};
        line.process(in, o, delays, n);
    }
    return out;
}

Signal impulse(size_t n)
{
    Signal s(n);
    // n must be at least 1, as the first sample is written without a check.
    s.ch[0][0] = s.ch[1][0] = 1.0f;
    return s;
}

Signal noise(size_t n, unsigned seed)
{
    Signal s(n);
    for (auto& channel : s.ch)
        for (float& x : channel)
        {
            // Unsigned overflow wraps by definition, so a seed gives the same signal on each
            // platform. The seed carries on into the second channel, which therefore gets other
            // values.
            seed = seed * 1664525u + 1013904223u;
            x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        }
    return s;
}

std::unique_ptr<dsp::LagDelayLine> line(float rate)
{
    auto l = std::make_unique<dsp::LagDelayLine>();
    l->sampleRate = rate;
    return l;
}
} // namespace

TEST(LagDelayLine, IntegerRequestComesOutTwoSamplesShort)
{
    auto l = line(48000.0f);
    ASSERT_EQ((10.0f / 48000.0f) * 48000.0f, 10.0f);
    const Signal out = runFixed(*l, impulse(64), 10.0f, 10.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < 64; ++i)
            ASSERT_EQ(out.ch[ch][i], i == 8 ? 1.0f : 0.0f) << ch << " " << i;
}

TEST(LagDelayLine, HalfSampleRequestGivesTheCatmullRomTaps)
{
    auto l = line(48000.0f);
    ASSERT_EQ((10.5f / 48000.0f) * 48000.0f, 10.5f);
    const Signal out = runFixed(*l, impulse(64), 10.5f, 10.5f);
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < 64; ++i)
        {
            // Halfway between two samples the four weights are -1/16, 9/16, 9/16 and -1/16. The
            // impulse passes the newest read point, 7 samples back, first and the oldest, 10 back,
            // last. These weights are exact in binary, so equality holds.
            const float want = i == 7 || i == 10 ? -0.0625f : (i == 8 || i == 9 ? 0.5625f : 0.0f);
            ASSERT_EQ(out.ch[ch][i], want) << ch << " " << i;
        }
}

TEST(LagDelayLine, ChannelsKeepTheirOwnDelays)
{
    auto l = line(48000.0f);
    const Signal out = runFixed(*l, impulse(64), 10.0f, 20.0f);
    for (size_t i = 0; i < 64; ++i)
    {
        EXPECT_EQ(out.ch[0][i], i == 8 ? 1.0f : 0.0f) << i;
        EXPECT_EQ(out.ch[1][i], i == 18 ? 1.0f : 0.0f) << i;
    }
    // Each channel advances its own position, by one per sample whatever its delay.
    EXPECT_EQ(l->writePos[0], 64);
    EXPECT_EQ(l->writePos[1], 64);
}

TEST(LagDelayLine, ReadsAndWritesWrapAroundTheRing)
{
    const Signal input = noise(3000, 11u);
    auto fromStart = line(44100.0f);
    const Signal expected = runFixed(*fromStart, input, 37.25f, 12.5f);
    for (int32_t start : {N - 1, N - 5, N - 20})
    {
        auto nearEnd = line(44100.0f);
        // The ring starts out silent, so the starting position must not affect the output.
        // Starting 1, 5 or 20 slots before the end makes the writes and the four read points cross
        // the boundary at different moments.
        nearEnd->writePos[0] = nearEnd->writePos[1] = start;
        const Signal out = runFixed(*nearEnd, input, 37.25f, 12.5f);
        EXPECT_EQ(out.ch[0], expected.ch[0]) << start;
        EXPECT_EQ(out.ch[1], expected.ch[1]) << start;
        EXPECT_EQ(nearEnd->writePos[0], (start + 3000) % N);
    }
}

TEST(LagDelayLine, InPlaceEqualsOutOfPlace)
{
    const Signal input = noise(kChunk, 3u);
    std::vector<float> dl(kChunk), dr(kChunk);
    for (int i = 0; i < kChunk; ++i)
    {
        // Left moves between 24 and 72 samples and right between 72 and 120, so the fraction keeps
        // changing.
        dl[static_cast<size_t>(i)] = 0.001f + 0.0005f * std::sin(0.01f * static_cast<float>(i));
        dr[static_cast<size_t>(i)] = 0.002f + 0.0005f * std::cos(0.013f * static_cast<float>(i));
    }
    const float* delays[2] = {dl.data(), dr.data()};
    auto a = line(48000.0f), b = line(48000.0f);
    Signal separate(kChunk), shared = input;
    const float* in[2] = {input.ch[0].data(), input.ch[1].data()};
    float* out[2] = {separate.ch[0].data(), separate.ch[1].data()};
    float* io[2] = {shared.ch[0].data(), shared.ch[1].data()};
    // The line is not reset between rounds, so from the second on, the first reads reach into the
    // previous chunk.
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        a->process(in, out, delays, kChunk);
        // The last round overwrote shared with output, so the input is put back and the pointers
        // are taken again in case the copy moved the storage.
        shared = input;
        io[0] = shared.ch[0].data();
        io[1] = shared.ch[1].data();
        b->process(io, io, delays, kChunk);
        ASSERT_EQ(shared.ch[0], separate.ch[0]);
        ASSERT_EQ(shared.ch[1], separate.ch[1]);
    }
}

TEST(LagDelayLine, GuardLeavesEveryValidRequestBitIdentical)
{
    // Random per-sample requests over the processor's range (1 to 49 ms at 44.1 kHz and above:
    // about 44 to 9408 samples) and over the whole valid range of the read.
    for (float lo : {44.0f, 4.0f})
    {
        // 9408 is 49 ms at 192 kHz. The rate below can stay at 48000, because the read depends on
        // the request in samples alone.
        const float hi = lo == 44.0f ? 9408.0f : static_cast<float>(N - 3);
        const float rate = 48000.0f;
        auto guarded = line(rate);
        auto plain = std::make_unique<PlainLine>();
        plain->sampleRate = rate;
        const Signal input = noise(static_cast<size_t>(kChunk) * 200, 21u);
        Signal outG(kChunk), outP(kChunk);
        std::vector<float> dl(kChunk), dr(kChunk);
        unsigned seed = 99u;
        for (size_t pos = 0; pos < input.ch[0].size(); pos += kChunk)
        {
            for (int i = 0; i < kChunk; ++i)
            {
                seed = seed * 1664525u + 1013904223u;
                // The 24-bit random value over 16777216 is a fraction from 0 to just under 1; one
                // half gives 44 + 9364 / 2 = 4726 samples. Requests jump freely from sample to
                // sample, so no smooth movement is assumed.
                dl[static_cast<size_t>(i)] = (lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f) / rate;
                seed = seed * 1664525u + 1013904223u;
                dr[static_cast<size_t>(i)] = (lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f) / rate;
            }
            const float* delays[2] = {dl.data(), dr.data()};
            const float* in[2] = {input.ch[0].data() + pos, input.ch[1].data() + pos};
            float* og[2] = {outG.ch[0].data(), outG.ch[1].data()};
            float* op[2] = {outP.ch[0].data(), outP.ch[1].data()};
            guarded->process(in, og, delays, kChunk);
            plain->process(in, op, delays, kChunk);
            // Comparing bytes is stricter than ==, which would treat 0 and -0 as equal.
            ASSERT_EQ(std::memcmp(outG.ch[0].data(), outP.ch[0].data(), sizeof(float) * kChunk), 0) << lo << " " << pos;
            ASSERT_EQ(std::memcmp(outG.ch[1].data(), outP.ch[1].data(), sizeof(float) * kChunk), 0) << lo << " " << pos;
        }
    }
}

TEST(LagDelayLine, RequestsOfThreeSamplesOrLessReadAsFour)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A rate of 1 makes the delay in seconds the request in samples.
    const Signal input = noise(2048, 5u);
    auto reference = line(1.0f);
    const Signal expected = runFixed(*reference, input, 4.0f, 4.0f);
    // The four read points of a request of 4 are the newest samples: the input two samples late.
    for (size_t i = 2; i < 2048; ++i)
        ASSERT_EQ(expected.ch[0][i], input.ch[0][i - 2]);
    // 3.999 is included because requests between 3 and 4 are raised to 4 as well. NaN compares
    // false with all bounds, so the limit must be written so that it too ends at 4, and it must
    // apply before the conversion to int, which is undefined for NaN, infinity and huge values.
    for (float request : {3.999f, 3.0f, 2.5f, 1.0f, 0.0f, -0.0f, -7.0f, -1e30f, -inf, nan})
    {
        auto l = line(1.0f);
        const Signal out = runFixed(*l, input, request, request);
        EXPECT_EQ(out.ch[0], expected.ch[0]) << request;
        EXPECT_EQ(out.ch[1], expected.ch[1]) << request;
        // One NaN or infinity stored or returned would spoil a signal further on, so each output
        // sample is checked.
        for (float y : out.ch[0])
            ASSERT_TRUE(std::isfinite(y)) << request;
    }
}

TEST(LagDelayLine, RequestsBeyondTheRingReadAsTheLongestDelay)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Running 4096 samples past one full turn of the ring also shows that the pulse is overwritten
    // and does not come out twice.
    const size_t total = static_cast<size_t>(N) + 4096;
    // The longest request reads the sample written kLength - 5 samples before.
    auto longest = line(1.0f);
    // N - 3 is the largest request passed through unchanged, and with the usual two samples less
    // the pulse appears at N - 5.
    const Signal pulse = runFixed(*longest, impulse(total), static_cast<float>(N - 3), static_cast<float>(N - 3));
    for (size_t i = 0; i < total; ++i)
        ASSERT_EQ(pulse.ch[0][i], i == static_cast<size_t>(N - 5) ? 1.0f : 0.0f) << i;

    const Signal input = noise(total, 8u);
    auto reference = line(1.0f);
    const Signal expected = runFixed(*reference, input, static_cast<float>(N - 3), static_cast<float>(N - 3));
    // N - 2 and N would still fit in the ring, yet they are lowered to N - 3 too. The larger
    // values check that the limit comes before the conversion to int.
    for (float request : {static_cast<float>(N - 2), static_cast<float>(N), 1e9f, 1e30f, inf})
    {
        auto l = line(1.0f);
        const Signal out = runFixed(*l, input, request, request);
        EXPECT_EQ(out.ch[0], expected.ch[0]) << request;
        EXPECT_EQ(out.ch[1], expected.ch[1]) << request;
    }
}
