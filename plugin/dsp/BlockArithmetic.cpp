/*
 * Combines sample blocks index by index, with no state and no allocation, so the result depends on
 * the arguments alone. Stereo routines finish the left channel before starting the right. Array
 * sizes are not checked; the caller guarantees n readable and writable samples behind the
 * pointers.
 */
#include "BlockArithmetic.h"

// Plain index loops: the compiler vectorises them, checking at run time that the destination
// does not overlap a source with an offset (the same buffer is fine, as each sample reads its
// own index before writing it).
namespace dsp
{
// An offset destination breaks the sum: with dst = a + 1, writing dst[0] replaces a[1] before it
// is read, turning the result into a running total.
void addMono(const float* a, const float* b, float* dst, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] + b[i];
}

void addMonoToStereo(const float* const* src, const float* mono, float* const* dst, int n) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* s = src[ch];
        float* d = dst[ch];
        for (int i = 0; i < n; ++i)
            d[i] = s[i] + mono[i];
    }
}

void addStereo(const float* const* a, const float* const* b, float* const* dst, int n) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* x = a[ch];
        const float* y = b[ch];
        float* d = dst[ch];
        for (int i = 0; i < n; ++i)
            d[i] = x[i] + y[i];
    }
}

void multiplyMono(const float* a, const float* b, float* dst, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = a[i] * b[i];
}

void multiplyStereoByMono(const float* const* src, const float* mono, float* const* dst, int n) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* s = src[ch];
        float* d = dst[ch];
        for (int i = 0; i < n; ++i)
            d[i] = s[i] * mono[i];
    }
}

// A zero divisor is not replaced: it gives an infinity, or NaN for 0 / 0.
void divideStereoByMono(const float* const* src, const float* mono, float* const* dst, int n) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* s = src[ch];
        float* d = dst[ch];
        for (int i = 0; i < n; ++i)
            d[i] = s[i] / mono[i];
    }
}

void clampStereo(const float* const* src, float lo, float hi, float* const* dst, int n) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* s = src[ch];
        float* d = dst[ch];
        for (int i = 0; i < n; ++i)
        {
            const float v = s[i];
            // With bounds -1 and 1, 1.5 becomes 1 and -3 becomes -1. Both comparisons are false
            // for NaN, which selects v.
            d[i] = v > hi ? hi : (lo > v ? lo : v);
        }
    }
}

// The sum is not halved: 0.8 and 0.6 give 1.4.
void sumStereoToMono(const float* const* src, float* dst, int n) noexcept
{
    const float* l = src[0];
    const float* r = src[1];
    for (int i = 0; i < n; ++i)
        dst[i] = l[i] + r[i];
}
} // namespace dsp
