#include "ModPhasor.h"

#include <cstdlib>

namespace dsp
{
namespace
{
// The random steps are m / 32767 for a 15-bit m. Where rand() has a wider range (glibc's reaches
// 2^31 - 1) its top 15 bits are taken; where RAND_MAX is 32767 this divides by 1.
constexpr int kRandDivisor = RAND_MAX / 32768 + 1;
static_assert(RAND_MAX / kRandDivisor == 32767, "rand() must give at least 15 bits");
} // namespace

void ModPhasor::prepare(float fs) noexcept
{
    k = 1.0f / fs;
    rateSmoother.prepare(fs);
}

void ModPhasor::process(const float* rate, int n) noexcept
{
    const float step = k;
    float p = phase;
    float h = held;
    for (int i = 0; i < n; ++i)
    {
        p = rate[i] * step + p;
        // One subtraction at most: the rates stay far below the sample rate.
        if (p > 1.0f)
        {
            p = p - 1.0f;
            const float r = static_cast<float>(std::rand() / kRandDivisor) / 32767.0f;
            h = r + r - 1.0f;
        }
        phaseOut[i] = p;
        stepOut[i] = h;
    }
    phase = p;
    held = h;
}
} // namespace dsp
