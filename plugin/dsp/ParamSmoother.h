#pragma once

#include "DspConstants.h"

namespace dsp
{
// clamp(1 - expf(c / rate), 0, 1) with c = -2 pi f: the one-pole coefficient for corner f.
float onePoleCoefficient(float minusTwoPiF, float rate) noexcept;

// One-pole glide of a control value towards its target, rendered one value per internal sample
// for the chunk being processed. A settled smoother does no per-sample work.
struct ParamSmoother
{
    float sampleRate = 44100.0f;
    float cutoffHz = 5.0f;
    float coef = 0.0f;
    float target = 0.0f;
    float current = 0.0f;
    bool dirty = false; ///< may still be moving
    float buffer[kChunkCapacity] = {};

    ParamSmoother() = default;
    explicit ParamSmoother(float cornerHz) noexcept : cutoffHz(cornerHz) {}

    /// Sets the rate and coefficient and ends any glide: the smoother stands at its target.
    void prepare(float rate) noexcept;
    /// Takes the value only when it lies more than 0.0001 from the present target.
    void setTarget(float value) noexcept;
    /// Renders n (at most kChunkCapacity) values into buffer.
    void process(int n) noexcept;

private:
    void fill(float value) noexcept;
};
} // namespace dsp
