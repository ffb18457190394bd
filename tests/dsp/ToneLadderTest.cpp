/*
 * Tests ToneLadder as a filter and as an optimised routine. The Ladder fixture prepares one with
 * settled controls; its gainDb measures the response to small sines, while other tests compare
 * settled stage outputs with closed-form gains. The last test runs process beside
 * reference::processToneLadder on two ladders that get identical settings and input, and compares
 * outputs and memories bit by bit after each chunk. The order of prepare, setControls and prepare
 * matters throughout: the first sets k, which the cutoff target is scaled by, and the second snaps
 * the smoothers.
 */
#include "ToneLadder.h"
#include "ToneLadderReference.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
constexpr double kPi = 3.141592653589793;

// A ladder prepared as the processor prepares it, with its controls standing at the given values.
struct Ladder
{
    std::unique_ptr<dsp::ToneLadder> t = std::make_unique<dsp::ToneLadder>();
    float internalRate = 44100.0f;

    explicit Ladder(float rate, float cutoffHz = 1000.0f, float resonance = 0.0f,
                    std::vector<float> weights = {0, 0, 0, 0, 1})
        : internalRate(rate)
    {
        // Needed before setControls, which reads k to turn the cutoff into a coefficient.
        t->prepare(rate);
        setControls(cutoffHz, resonance, weights);
        t->prepare(rate); // snaps the smoothers to their targets
        // Written after the last prepare. Unit drive and scale leave only the bias shaping the
        // saturator, and tanhBias must be the tanh of bias for silence to stay at 0.
        t->drive = 1.0f;
        t->scale = 1.0f;
        t->bias = 0.1f;
        t->tanhBias = std::tanh(0.1f);
    }

    void setControls(float cutoffHz, float resonance, const std::vector<float>& weights)
    {
        // The cutoff control is 2 pi * f / oversampled rate: 1000 Hz at 44.1 kHz with factor 2
        // gives 6283 / 88200 = 0.071. It has to be set again if k changes.
        t->cutoffSmoother.setTarget(cutoffHz * 2.0f * 3.1415927f * t->k);
        t->resonanceSmoother.setTarget(resonance);
        // Weight 0 mixes in the ladder input, weights 1 to 4 the four stage outputs.
        for (int m = 0; m < 5; ++m)
            t->mixSmoothers[m].setTarget(weights[static_cast<size_t>(m)]);
    }

    // Runs both channels through the ladder in chunks of at most one internal block.
    void run(std::vector<float>& left, std::vector<float>& right)
    {
        // The smoothers render into buffers of kChunkCapacity samples, so longer signals have to
        // be split.
        for (size_t start = 0; start < left.size(); start += dsp::kChunkCapacity)
        {
            const int n = static_cast<int>(std::min<size_t>(dsp::kChunkCapacity, left.size() - start));
            float* io[2] = {left.data() + start, right.data() + start};
            t->process(io, io, n);
        }
    }

    // Gain in dB of a small sine after the ladder has settled on it.
    double gainDb(double f)
    {
        // A tenth of a second lets the filters settle before the measurement starts.
        const int settle = static_cast<int>(internalRate * 0.1f);
        const int window = static_cast<int>(internalRate * 0.2f); // a whole number of cycles below
        // Small enough that the tanh in the stages acts almost as a straight line, so a gain is
        // meaningful.
        const double amplitude = 0.001;
        std::vector<float> x(static_cast<size_t>(settle + window));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * f * static_cast<double>(i) / internalRate));
        std::vector<float> y = x;
        std::vector<float> other = x;
        run(y, other);
        // Correlates the output with a complex exponential at f. A sine of amplitude a sums to a *
        // window / 2 in magnitude whatever its phase, provided the window holds whole cycles: 1000
        // Hz over 0.2 s is 200.
        std::complex<double> sum = 0.0;
        for (int i = settle; i < settle + window; ++i)
            sum += static_cast<double>(y[static_cast<size_t>(i)]) *
                   std::polar(1.0, -2.0 * kPi * f * static_cast<double>(i) / internalRate);
        return 20.0 * std::log10(2.0 * std::abs(sum) / window / amplitude);
    }
};

// Uniform noise that repeats for the same seed, so two ladders can be fed equal input.
std::vector<float> noise(size_t n, float amplitude, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> v(n);
    for (float& x : v)
        x = dist(rng);
    return v;
}

// Builds a row of Pascal's triangle: order 2 gives 1, 2, 1, 0, 0 and order 4 gives 1, 4, 6, 4, 1.
// The inner loop runs downwards so that each entry adds its neighbour from the previous row. Each
// stage inverts its input, so these positive weights form (1 - lowpass)^order, which is a
// high-pass.
std::vector<float> binomialWeights(int order)
{
    std::vector<float> w(5, 0.0f);
    w[0] = 1.0f;
    for (int n = 1; n <= order; ++n)
        for (int m = n; m >= 1; --m)
            w[static_cast<size_t>(m)] += w[static_cast<size_t>(m - 1)];
    return w;
}

// Selects a single tap; stage 0 would be the ladder input, 1 to 4 are the stage outputs.
std::vector<float> stageWeights(int stage)
{
    std::vector<float> w(5, 0.0f);
    w[static_cast<size_t>(stage)] = 1.0f;
    return w;
}

// Stage and filter memories, for exact comparison.
std::vector<double> memories(const dsp::ToneLadder& t, bool withSubSamples = true)
{
    // Floats widen to double exactly, so a bitwise comparison of the collected doubles loses
    // nothing.
    std::vector<double> m;
    for (int s = 0; s < 4; ++s)
        for (int c = 0; c < 2; ++c)
        {
            m.push_back(t.stageOut[s][c]);
            m.push_back(t.stageState[s][c]);
        }
    for (const dsp::IirDesigner* f : {&t.upFilter, &t.downFilter})
        for (const auto& states : f->channelStates)
            for (const auto& s : states)
            {
                m.push_back(s.z1);
                m.push_back(s.z2);
            }
    // Sub-samples can be left out, as the preparation test does: it looks only at stage and filter
    // memories.
    if (withSubSamples)
        for (const auto& sub : t.subSamples)
            m.insert(m.end(), sub.begin(), sub.end());
    return m;
}

// The size check comes first so that memcmp never reads past the shorter vector. Comparing bits
// also tells 0.0 from -0.0.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}
} // namespace

TEST(ToneLadder, PrepareChoosesFactorAndFilters)
{
    struct Case
    {
        float rate;
        uint64_t factor;
        size_t sections;
    };
    // 88200 Hz is the boundary: one hertz below it the ladder still runs at twice the rate with
    // six filter sections, from it on at the host rate with one.
    for (const Case& c : {Case{44100.0f, 2, 6}, Case{48000.0f, 2, 6}, Case{88199.0f, 2, 6}, Case{88200.0f, 1, 1},
                          Case{96000.0f, 1, 1}, Case{176400.0f, 1, 1}})
    {
        SCOPED_TRACE(c.rate);
        Ladder l(c.rate);
        const dsp::ToneLadder& t = *l.t;
        EXPECT_EQ(t.ladderFactor, c.factor);
        EXPECT_EQ(t.oversampledRate, static_cast<float>(c.factor) * c.rate);
        EXPECT_EQ(t.k, 1.0f / t.oversampledRate);
        EXPECT_EQ(t.cutoffSmoother.sampleRate, t.oversampledRate);
        EXPECT_EQ(t.mixSmoothers[4].sampleRate, t.oversampledRate);
        for (const dsp::IirDesigner* f : {&t.upFilter, &t.downFilter})
        {
            EXPECT_EQ(f->filterType, dsp::elliptic);
            EXPECT_EQ(f->sampleRate, static_cast<double>(t.oversampledRate));
            // This is -0.01f widened to double, so the ripple is expected to pass through single
            // precision.
            EXPECT_EQ(f->rippleDb, -0.009999999776482582);
            EXPECT_EQ(f->attenuationDb, -90.0);
            EXPECT_EQ(f->sections.size(), c.sections);
        }
        // One slot per sub-sample, so the size must follow the factor when the rate changes.
        EXPECT_EQ(t.subSamples[0].size(), c.factor);
        EXPECT_EQ(t.subSamples[1].size(), c.factor);
    }

    Ladder at44k(44100.0f);
    EXPECT_NEAR(at44k.t->upFilter.passEdgeHz, 20000.0, 0.01);
    // The stop edge sits 1 Hz below half of 44100. At 88.2 kHz both edges double, to 40000 and 2 *
    // 22049 = 44098, which stays below half of that rate too.
    EXPECT_NEAR(at44k.t->upFilter.stopEdgeHz, 22049.0, 0.01);
    Ladder at88k(88200.0f);
    EXPECT_NEAR(at88k.t->downFilter.passEdgeHz, 40000.0, 0.01);
    EXPECT_NEAR(at88k.t->downFilter.stopEdgeHz, 44098.0, 0.01);
}

TEST(ToneLadder, PrepareClearsMemories)
{
    Ladder l(48000.0f, 3000.0f, 1.5f);
    // Loud noise with resonance fills the stage and filter memories first, so the zeros below are
    // the work of prepare.
    auto left = noise(3000, 1.0f, 1);
    auto right = noise(3000, 1.0f, 2);
    l.run(left, right);
    l.t->prepare(48000.0f);
    for (double m : memories(*l.t, false))
        ASSERT_EQ(m, 0.0);
}

TEST(ToneLadder, InputWeightAlonePassesTheResamplersOnly)
{
    for (float rate : {44100.0f, 96000.0f})
    {
        SCOPED_TRACE(rate);
        // The stages still run, with resonance, but their weights are 0, so none of their output
        // may reach the mix.
        Ladder l(rate, 1000.0f, 1.0f, {1, 0, 0, 0, 0});
        const bool oversampled = l.t->ladderFactor == 2;

        // Impulse: the response is delayed and sums to unity gain at DC.
        std::vector<float> left(8192, 0.0f), right(8192, 0.0f);
        left[0] = right[0] = 1.0f;
        l.run(left, right);
        // The sum of an impulse response is the gain at DC.
        double sum = 0.0;
        size_t peak = 0;
        for (size_t i = 0; i < left.size(); ++i)
        {
            sum += left[i];
            if (std::fabs(left[i]) > std::fabs(left[peak]))
                peak = i;
        }
        EXPECT_NEAR(sum, 1.0, 1e-5);
        if (oversampled)
        {
            // Without oversampling the peak position is left unchecked.
            EXPECT_EQ(peak, 4u); // the latency the processor reports while the ladder oversamples
        }

        // A tone well inside the passband keeps its level.
        EXPECT_NEAR(l.gainDb(1000.0), 0.0, 0.02);
    }
}

// Each stage settles at -g/(g + delta) of its input: the saturator's slope below 1 at the origin
// makes the integrators leak. Feedback divides the loop input by 1 + r (g/(g + delta))^4.
TEST(ToneLadder, SmallConstantInputSettlesAtTheLeakyStageGains)
{
    // The slope of tanh at the bias 0.1 is 1 - tanh(0.1)^2 = 0.9901, so delta is 0.0099 / 1.9901 =
    // 0.0050. It follows from a settled memory s = slope * (2y - s), put into y * (1 + g) = s - g
    // * input.
    const double slope = 1.0 - std::tanh(0.1) * std::tanh(0.1); // the saturator at the origin
    const double delta = (1.0 - slope) / (1.0 + slope);
    struct Case
    {
        float cutoffHz, resonance;
    };
    for (const Case& c : {Case{500.0f, 0.0f}, Case{5000.0f, 1.5f}, Case{2000.0f, 2.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.cutoffHz << " Hz, r " << c.resonance);
        // At this rate the ladder factor is 1, so g below can use the host rate directly.
        Ladder l(88200.0f, c.cutoffHz, c.resonance);
        // Large enough for single precision to resolve the leak, small enough to stay linear.
        const float input = 3e-4f;
        std::vector<float> left(20000, input), right(20000, -input);
        l.run(left, right);

        const double g = 2.0 * kPi * c.cutoffHz / 88200.0;
        const double stageGain = -g / (g + delta);
        // The fourth stage feeds back with a positive gain, the fourth power of a negative one, so
        // resonance lowers the loop input at DC.
        const double loopInput = 1.0 / (1.0 + c.resonance * std::pow(stageGain, 4));
        for (int stage = 0; stage < 4; ++stage)
        {
            const double expected = std::pow(stageGain, stage + 1) * loopInput;
            EXPECT_NEAR(l.t->stageOut[stage][0] / input, expected, 2e-3) << stage;
            // The right channel gets the negated input, so dividing by -input must give the same
            // ratio.
            EXPECT_NEAR(l.t->stageOut[stage][1] / -input, expected, 2e-3) << stage;
        }
        if (c.resonance == 0.0f)
        {
            // At 500 Hz g is 0.0356, so one stage gives -0.0356 / 0.0406 = -0.88, and four give
            // 0.88^4, about 0.59.
            EXPECT_NEAR(l.t->stageOut[0][0] / input, -0.88, 0.01);
            EXPECT_NEAR(l.t->stageOut[3][0] / input, 0.59, 0.01);
        }
    }
}

TEST(ToneLadder, LargeInputsKeepMemoriesInsideTheSaturator)
{
    Ladder l(44100.0f, 5000.0f, 2.0f);
    // With scale 1 a memory is tanh(...) - tanhBias, which confines it to about -1.0997 to 0.9003
    // however large the input is.
    const float lo = -1.0f - l.t->tanhBias;
    const float hi = 1.0f - l.t->tanhBias;
    float seen[2] = {0.0f, 0.0f};
    for (float amplitude : {4.0f, 1000.0f})
    {
        const auto a = noise(4000, amplitude, 3);
        const auto b = noise(4000, amplitude, 4);
        for (size_t i = 0; i < a.size(); ++i)
        {
            float x[2] = {a[i], b[i]};
            float* io[2] = {&x[0], &x[1]};
            // One sample per call, so the memories can be inspected after each sample and not only
            // at chunk ends.
            l.t->process(io, io, 1);
            ASSERT_TRUE(std::isfinite(x[0]) && std::isfinite(x[1]));
            for (int s = 0; s < 4; ++s)
                for (int c = 0; c < 2; ++c)
                {
                    const float m = l.t->stageState[s][c];
                    ASSERT_TRUE(m >= lo && m <= hi) << m;
                    seen[0] = std::min(seen[0], m);
                    seen[1] = std::max(seen[1], m);
                }
        }
    }
    // The extremes must come close to both limits; otherwise the noise would not have driven the
    // saturator hard enough for the bounds to mean anything.
    EXPECT_LT(seen[0], -1.09f);
    EXPECT_GT(seen[1], 0.89f);
}

TEST(ToneLadder, ChannelsAndBuffers)
{
    const auto x = noise(3000, 0.8f, 5);
    // Identical channels give identical outputs.
    {
        Ladder l(44100.0f, 2000.0f, 1.2f, {0.5f, 1, 2, 1, 0.5f});
        auto left = x, right = x;
        l.run(left, right);
        EXPECT_TRUE(sameBits(left, right));
    }
    // In place equals out of place.
    {
        Ladder inPlace(48000.0f, 2000.0f, 1.2f, {0.5f, 1, 2, 1, 0.5f});
        Ladder separate(48000.0f, 2000.0f, 1.2f, {0.5f, 1, 2, 1, 0.5f});
        // The right channel gets different noise, so swapped or mixed channels would show.
        auto left = x, right = noise(3000, 0.8f, 6);
        const auto inLeft = left, inRight = right;
        std::vector<float> outLeft(x.size()), outRight(x.size());
        inPlace.run(left, right);
        // Splits the signal just as run does, so both ladders see the same chunk lengths.
        for (size_t start = 0; start < x.size(); start += dsp::kChunkCapacity)
        {
            const int n = static_cast<int>(std::min<size_t>(dsp::kChunkCapacity, x.size() - start));
            const float* in[2] = {inLeft.data() + start, inRight.data() + start};
            float* out[2] = {outLeft.data() + start, outRight.data() + start};
            separate.t->process(in, out, n);
        }
        EXPECT_TRUE(sameBits(left, outLeft));
        EXPECT_TRUE(sameBits(right, outRight));
    }
}

TEST(ToneLadder, EmptyChunkTouchesNothing)
{
    Ladder l(44100.0f, 2000.0f, 1.0f);
    auto left = noise(500, 0.5f, 7), right = noise(500, 0.5f, 8);
    l.run(left, right);
    // Taken after real signal has passed, so that a stray reset to zero would be noticed as well
    // as a stray update.
    const auto before = memories(*l.t);
    float a = 123.0f, b = -45.0f;
    float* io[2] = {&a, &b};
    // Opened only once the buffers and the snapshot exist, so that their own allocations are not
    // counted.
    alloc::Scope scope;
    l.t->process(io, io, 0);
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(a, 123.0f);
    EXPECT_EQ(b, -45.0f);
    EXPECT_TRUE(sameBits(memories(*l.t), before));
}

TEST(ToneLadder, ProcessDoesNotAllocate)
{
    // One rate with oversampling and one without, so both factors are covered.
    for (float rate : {44100.0f, 96000.0f})
    {
        Ladder l(rate, 2000.0f, 1.0f);
        l.setControls(300.0f, 0.5f, {1, 2, 1, 0, 0}); // moving controls
        auto left = noise(dsp::kChunkCapacity, 0.5f, 9), right = left;
        float* io[2] = {left.data(), right.data()};
        alloc::Scope scope;
        l.t->process(io, io, dsp::kChunkCapacity);
        EXPECT_EQ(scope.count(), 0u);
    }
}

// Colour 0 picks one stage (a low-pass of its order), colour 1 the binomial weights (a high-pass
// of that order): measured as the slope of the response an octave apart, far from the cutoff.
TEST(ToneLadder, ColourWeightsGiveLowAndHighPassesOfTheSlopeOrder)
{
    // A first-order slope is 6.02 dB per octave, so order 3 should show about 18 dB. The tolerance
    // of 1.5 dB allows for not being infinitely far from the cutoff.
    for (int order = 1; order <= 4; ++order)
    {
        SCOPED_TRACE(order);
        // 3000 and 6000 Hz lie well above the 500 Hz cutoff; for the high-pass, 500 and 1000 Hz
        // lie well below 5000 Hz.
        Ladder lowPass(44100.0f, 500.0f, 0.0f, stageWeights(order));
        const double lowSlope = lowPass.gainDb(6000.0) - lowPass.gainDb(3000.0);
        EXPECT_NEAR(lowSlope, -6.02 * order, 1.5);

        Ladder highPass(44100.0f, 5000.0f, 0.0f, binomialWeights(order));
        const double highSlope = highPass.gainDb(1000.0) - highPass.gainDb(500.0);
        EXPECT_NEAR(highSlope, 6.02 * order, 1.5);
    }
}

#if defined(__SSE__)
// Flush-to-zero and denormals-are-zero, as the processor runs its blocks.
struct FlushDenormals
{
    // Initialised before the constructor body runs, so it holds the mode from before the change.
    // The destructor puts that mode back, which keeps the setting from leaking into later cases.
    unsigned int saved = _mm_getcsr();
    FlushDenormals() { _mm_setcsr(saved | 0x8040u); }
    ~FlushDenormals() { _mm_setcsr(saved); }
};
#endif

// The optimised process against the straightforward one: every output and memory bit equal while
// the controls glide and the input swings from silence (memories decaying through the subnormal
// range) to large values, in place and with chunk lengths of all kinds.
TEST(ToneLadder, MatchesTheStraightforwardFormBitForBit)
{
    struct Case
    {
        const char* name;
        float rate;
        // Cases that list only a name and a rate take these defaults, which equal the fixture's
        // own saturator settings.
        float drive = 1.0f, scale = 1.0f, bias = 0.1f;
        double upAttenuationDb = -90.0, downAttenuationDb = -90.0; // redesigns other cascades
        bool flushDenormals = false;
    };
    const Case cases[] = {
        {"44.1 kHz", 44100.0f},
        {"48 kHz", 48000.0f},
        {"96 kHz", 96000.0f},
        {"other saturator", 44100.0f, 1.7f, 0.6f, 0.25f},
        {"other saturator, 96 kHz", 96000.0f, 0.5f, 1.3f, -0.2f},
        {"ladder factor 4", 22050.0f},
        {"four sections", 44100.0f, 1.0f, 1.0f, 0.1f, -30.0, -30.0},
        {"more sections than the fast path", 44100.0f, 1.0f, 1.0f, 0.1f, -250.0, -250.0},
        {"unequal cascades", 44100.0f, 1.0f, 1.0f, 0.1f, -90.0, -60.0},
        {"denormals flushed", 44100.0f, 1.0f, 1.0f, 0.1f, -90.0, -90.0, true},
        {"denormals flushed, other saturator", 96000.0f, 1.2f, 0.9f, 0.1f, -90.0, -90.0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
#if defined(__SSE__)
        // Declared ahead of both ladders and kept until the end of the case, so the two versions
        // run under the same rounding of subnormals.
        std::unique_ptr<FlushDenormals> flush;
        if (c.flushDenormals)
            flush = std::make_unique<FlushDenormals>();
#endif
        // Two ladders with identical settings, because each version advances the memories and
        // smoothers of its own.
        Ladder fast(c.rate, 800.0f, 0.3f, {0.2f, 1, 0, 0.5f, 0});
        Ladder slow(c.rate, 800.0f, 0.3f, {0.2f, 1, 0, 0.5f, 0});
        for (Ladder* l : {&fast, &slow})
        {
            l->t->drive = c.drive;
            l->t->scale = c.scale;
            l->t->bias = c.bias;
            l->t->tanhBias = std::tanh(c.bias);
            l->t->upFilter.attenuationDb = c.upAttenuationDb;
            // The new attenuation only takes effect once the filter is designed again.
            l->t->upFilter.design();
            l->t->downFilter.attenuationDb = c.downAttenuationDb;
            l->t->downFilter.design();
        }
        std::mt19937 rng(10);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int chunk = 0; chunk < 30; ++chunk)
        {
            // New targets come every third chunk, so the chunks in between catch the controls
            // still gliding or settling.
            if (chunk % 3 == 0)
            {
                const float cutoff = 100.0f + 8000.0f * unit(rng);
                const float resonance = 2.0f * unit(rng);
                std::vector<float> w(5);
                for (float& m : w)
                    m = 6.0f * unit(rng) * unit(rng);
                fast.setControls(cutoff, resonance, w);
                slow.setControls(cutoff, resonance, w);
            }
            // Every seventh chunk is a single sample; the others have a random length from 1 up to
            // the chunk capacity.
            const int n = chunk % 7 == 0 ? 1 : static_cast<int>(1 + unit(rng) * (dsp::kChunkCapacity - 1));
            // The pattern repeats every five chunks: the third is silent, the fifth has amplitude
            // 200 and the rest have 1.
            const float amplitude = chunk % 5 == 4 ? 200.0f : (chunk % 5 == 2 ? 0.0f : 1.0f);
            auto left = noise(static_cast<size_t>(n), amplitude, static_cast<unsigned>(100 + chunk));
            // Every fourth chunk carries equal signals in both channels, though their memories may
            // still differ from earlier chunks.
            auto right = chunk % 4 == 0 ? left : noise(static_cast<size_t>(n), amplitude, 200u + chunk);
            // Copied before the fast ladder overwrites its buffers in place, since the reference
            // needs the original input.
            const auto inLeft = left, inRight = right;
            std::vector<float> refLeft(left.size()), refRight(right.size());

            float* io[2] = {left.data(), right.data()};
            fast.t->process(io, io, n);
            const float* in[2] = {inLeft.data(), inRight.data()};
            float* out[2] = {refLeft.data(), refRight.data()};
            reference::processToneLadder(*slow.t, in, out, n);

            ASSERT_TRUE(sameBits(left, refLeft)) << "chunk " << chunk;
            ASSERT_TRUE(sameBits(right, refRight)) << "chunk " << chunk;
            // Comparing the memories as well exposes a difference in the chunk where it arises,
            // before it has grown enough to alter an output.
            ASSERT_TRUE(sameBits(memories(*fast.t), memories(*slow.t))) << "chunk " << chunk;
        }
    }
}
