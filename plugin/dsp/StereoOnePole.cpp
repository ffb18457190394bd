#include "StereoOnePole.h"

namespace dsp
{
void StereoOnePole::process(float* const* channels, int n) noexcept
{
    // The two channels are independent, so running them side by side overlaps their recurrences
    // and gives the same samples as channel 0 over the whole block, then channel 1.
    const float c = coef;
    float* left = channels[0];
    float* right = channels[1];
    float sl = state[0], sr = state[1];
    for (int i = 0; i < n; ++i)
    {
        sl = (left[i] - sl) * c + sl;
        sr = (right[i] - sr) * c + sr;
        left[i] = sl;
        right[i] = sr;
    }
    state[0] = sl;
    state[1] = sr;
}
} // namespace dsp
