#pragma once

namespace dsp
{
// Every per-sample buffer of the chain holds one chunk of at most this many internal samples.
inline constexpr int kChunkCapacity = 1024;

// 2 pi in single precision, as every one-pole coefficient of the chain uses it.
inline constexpr float kTwoPi = 6.2831855f;
} // namespace dsp
