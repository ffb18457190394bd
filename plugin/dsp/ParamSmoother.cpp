#include "ParamSmoother.h"

#include <cmath>

namespace dsp
{
float onePoleCoefficient(float minusTwoPiF, float rate) noexcept
{
    const float c = 1.0f - std::exp(minusTwoPiF / rate);
    return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}

void ParamSmoother::prepare(float rate) noexcept
{
    sampleRate = rate;
    coef = onePoleCoefficient(cutoffHz * -kTwoPi, sampleRate);
    current = target;
    fill(target);
}

void ParamSmoother::setTarget(float value) noexcept
{
    if (std::fabs(target - value) > 0.0001f)
    {
        target = value;
        dirty = true;
    }
}

void ParamSmoother::process(int n) noexcept
{
    if (!dirty)
        return;

    if (std::fabs(target - current) < 0.0001f)
    {
        current = target;
        dirty = false;
        fill(target);
        return;
    }

    float value = current;
    const float goal = target;
    const float c = coef;
    // A float glide can stall short of the 0.0001 that would settle it, once the step is below
    // half an ulp of the value (towards about 1.5 and above at 5 Hz): a step that gives back the
    // value it was given does so for the rest of the chunk.
    if ((goal - value) * c + value == value)
    {
        for (int i = 0; i < n; ++i)
            buffer[i] = value;
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        value = (goal - value) * c + value;
        buffer[i] = value;
    }
    current = value;
}

void ParamSmoother::fill(float value) noexcept
{
    for (float& v : buffer)
        v = value;
}
} // namespace dsp
