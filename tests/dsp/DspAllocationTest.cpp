/*
 * Runs the block functions and processors over three chunks inside an allocation-counting scope
 * and expects a count of zero. Buffers, objects and prepare calls come before the scope, so their
 * own allocations stay out of the count. The numeric results are not checked.
 */
#include "AllocationCounter.h"
#include "BlockArithmetic.h"
#include "EnvelopeFollower.h"
#include "LagCore.h"
#include "ModPhasor.h"
#include "OnePoleSmoother.h"
#include "ParamSmoother.h"
#include "ShapeBiquad.h"
#include "StereoOnePole.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(DspAllocation, NoProcessCallAllocates)
{
    // Full chunk capacity, the length for which the buffers are sized and with which the process
    // calls are made.
    constexpr int n = dsp::kChunkCapacity;
    constexpr float fs = 48000.0f;
    std::vector<float> a(n, 0.5f), b(n, 0.25f), c(n, 1.5f), d(n, 0.01f), e(n, 0.02f), f(n, 0.0f), g(n, 0.0f);
    float* stereo[2] = {a.data(), b.data()};
    float* other[2] = {c.data(), d.data()};
    float* delays[2] = {d.data(), e.data()};
    float* out[2] = {f.data(), g.data()};

    dsp::ParamSmoother smoother;
    smoother.prepare(fs);
    dsp::OnePoleSmoother onePole;
    onePole.coef = dsp::onePoleCoefficient(-125.66371f, fs);
    dsp::StereoOnePole stereoOnePole;
    stereoOnePole.coef = onePole.coef;
    auto phasor = std::make_unique<dsp::ModPhasor>();
    phasor->prepare(fs);
    auto biquad = std::make_unique<dsp::ShapeBiquad>();
    biquad->prepare(fs);
    auto envelope = std::make_unique<dsp::EnvelopeFollower>();
    envelope->prepare(fs);
    auto lag = std::make_unique<dsp::LagCore>();
    lag->prepare(fs);

    // Counting starts here. Anything that may allocate during setup must stay above this line.
    alloc::Scope scope;
    for (int chunk = 0; chunk < 3; ++chunk)
    {
        // The target flips between -1 and 1 from chunk to chunk, so the smoother is given a new
        // value to move to each time.
        smoother.setTarget(chunk % 2 ? 1.0f : -1.0f);
        smoother.process(n);
        onePole.process(a.data(), a.data(), n);
        stereoOnePole.process(other, n);

        dsp::addMono(a.data(), b.data(), c.data(), n);
        dsp::addMonoToStereo(stereo, c.data(), out, n);
        dsp::addStereo(stereo, other, out, n);
        dsp::multiplyMono(a.data(), b.data(), c.data(), n);
        dsp::multiplyStereoByMono(out, c.data(), out, n);
        dsp::divideStereoByMono(out, b.data(), out, n);
        dsp::clampStereo(out, -1.0f, 1.0f, out, n);
        dsp::sumStereoToMono(out, c.data(), n);

        phasor->rateSmoother.setTarget(200.0f);
        phasor->rateSmoother.process(n);
        phasor->process(phasor->rateSmoother.buffer, n);
        biquad->freqSmoother.setTarget(chunk ? 3.0f : 50.0f);
        biquad->process(c.data(), n);
        // Steps through the filter types by enumerator value, from highPass to highShelf, on one
        // object, so changing the type between calls is covered too.
        for (int type = dsp::highPass; type <= dsp::highShelf; ++type)
        {
            biquad->type = type;
            biquad->process(c.data(), n);
        }
        envelope->sensSmoother.setTarget(1.0f);
        envelope->process(a.data(), n);

        lag->wetSmoother.setTarget(1.0f);
        lag->process(stereo, stereo, delays, n);
    }
    // Read after the loop; an assertion inside it could allocate for its message and spoil the
    // count.
    EXPECT_EQ(scope.count(), 0u);
}
