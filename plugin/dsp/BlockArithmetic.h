#pragma once

// Element-wise operations on blocks of samples. A stereo block is an array of two channel
// pointers (0 left, 1 right); exactly two channels are processed. The destination may be the
// very buffer of any source, but buffers never overlap with an offset. A count of 0 or less
// writes nothing.
namespace dsp
{
/// dst[i] = a[i] + b[i]
void addMono(const float* a, const float* b, float* dst, int n) noexcept;
/// dst[ch][i] = src[ch][i] + mono[i]
void addMonoToStereo(const float* const* src, const float* mono, float* const* dst, int n) noexcept;
/// dst[ch][i] = a[ch][i] + b[ch][i]
void addStereo(const float* const* a, const float* const* b, float* const* dst, int n) noexcept;
/// dst[i] = a[i] * b[i]
void multiplyMono(const float* a, const float* b, float* dst, int n) noexcept;
/// dst[ch][i] = src[ch][i] * mono[i]
void multiplyStereoByMono(const float* const* src, const float* mono, float* const* dst, int n) noexcept;
/// dst[ch][i] = src[ch][i] / mono[i], a true division (no reciprocal).
void divideStereoByMono(const float* const* src, const float* mono, float* const* dst, int n) noexcept;
/// Upper bound tested first; a NaN sample passes unchanged.
void clampStereo(const float* const* src, float lo, float hi, float* const* dst, int n) noexcept;
/// dst[i] = src[0][i] + src[1][i]
void sumStereoToMono(const float* const* src, float* dst, int n) noexcept;
} // namespace dsp
