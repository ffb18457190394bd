/*
 * Moves state towards each input by coef of the remaining distance, continuing across calls.
 */
#include "OnePoleSmoother.h"

namespace dsp
{
void OnePoleSmoother::process(const float* in, float* out, int n) noexcept
{
    const float c = coef;
    float s = state;
    for (int i = 0; i < n; ++i)
    {
        s = (in[i] - s) * c + s;
        out[i] = s;
    }
    state = s;
}
} // namespace dsp
