#pragma once

// A fixed render through the processor: a fixed input (noise bursts, sines, silence) and a fixed
// automation script (every parameter, both sync switches, tempo changes, transport start/stop),
// processed in blocks of varying size.

#include <string>
#include <vector>

namespace golden
{
constexpr int channels = 2;
constexpr double seconds = 2.0;

/// Interleaved-free stereo audio: one vector per channel.
struct Audio
{
    double sampleRate = 0;
    std::vector<float> channel[channels];
};

/// The fixed input at the given rate.
Audio makeInput(double sampleRate);

/// Renders the input through a fresh processor with the automation script. The random source
/// draws from rand(): the caller puts the generator into its start state first.
Audio render(double sampleRate);

/// The parameter IDs the script moves (every one of them, checked by the test).
std::vector<std::string> automatedParameters();

/// 32-bit float WAV, the bits of every sample kept.
bool writeWav(const std::string& path, const Audio& audio);
bool readWav(const std::string& path, Audio& audio);
} // namespace golden
