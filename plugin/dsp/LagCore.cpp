/*
 * Blends a signal with its delayed copy by taking a snapshot of the input, delaying it, scaling
 * both parts in place and adding them. The output is written last.
 */
#include "LagCore.h"

#include "BlockArithmetic.h"

#include <cstring>

namespace dsp
{
void LagCore::prepare(float rate) noexcept
{
    drySmoother.prepare(rate);
    wetSmoother.prepare(rate);
    delayLine.sampleRate = rate;
}

void LagCore::process(const float* const* in, float* const* out, const float* const* delaySeconds, int n) noexcept
{
    drySmoother.process(n);
    wetSmoother.process(n);
    // Stops a negative count from becoming a huge size in memcpy.
    if (n <= 0)
        return;

    std::memcpy(inputCopy[0], in[0], sizeof(float) * static_cast<size_t>(n));
    std::memcpy(inputCopy[1], in[1], sizeof(float) * static_cast<size_t>(n));

    float* const copy[2] = {inputCopy[0], inputCopy[1]};
    float* const wet[2] = {delayed[0], delayed[1]};
    delayLine.process(copy, wet, delaySeconds, n);

    multiplyStereoByMono(wet, wetSmoother.buffer, wet, n);
    multiplyStereoByMono(copy, drySmoother.buffer, copy, n);
    addStereo(copy, wet, out, n);
}
} // namespace dsp
