/*
 * Renders a synthetic two-second stereo signal through the processor while a timed script moves
 * parameters and the transport, and stores such renders as float WAV. render() fills its audio
 * from makeInput(), applies the script entries that are due before each block, and lets the
 * processor overwrite the samples in place. It walks the script with a single index, so the
 * entries must stay sorted by time. The input, the script and the block sizes all shape the
 * result, so changing one of them calls for new reference files.
 */
#include "GoldenRender.h"

#include "processor/BrevantoAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

namespace golden
{
namespace
{
// The host side of the script: tempo, transport and song position.
struct ScriptPlayHead : juce::AudioPlayHead
{
    // Empty means the host reports no tempo; the position info then has its tempo left unset.
    std::optional<double> bpm;
    double ppq = 0.0;
    bool playing = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        if (bpm)
            info.setBpm(*bpm);
        info.setPpqPosition(ppq);
        info.setIsPlaying(playing);
        return info;
    }
};

// The id decides the kind: with an id apply() uses only raw, without one only bpm, playing and
// ppq.
struct Event
{
    double time;    ///< seconds
    const char* id; ///< a parameter ID, or null for a transport event
    float raw;      ///< raw parameter value
    // Transport: a negative bpm reports no tempo from now on, 0 leaves it; ppq < 0 keeps the position.
    double bpm = 0.0;
    int playing = -1; ///< -1 leaves the transport, 0 stops, 1 plays
    double ppq = -1.0;
};

Event param(double time, const char* id, float raw)
{
    return {time, id, raw};
}

// With the default ppq the song position stays, so transport(0.50, 90, -1) changes the tempo and
// nothing else.
Event transport(double time, double bpm, int playing, double ppq = -1.0)
{
    return {time, nullptr, 0.0f, bpm, playing, ppq};
}

// clang-format off
const Event script[] = {
    param(0.10, "LFOSync", 1), param(0.10, "LFOSyncSpeed", 11), // synced before any tempo: 0 Hz
    transport(0.20, 120, 1, 0.0),
    param(0.25, "RNDSync", 1), param(0.25, "RNDSyncSpeed", 10),
    param(0.30, "MAINLag", 0.9f), param(0.30, "MODLfo", 0.8f), param(0.30, "MODRnd", 0.7f),
    param(0.40, "TONEFreq", 0.2f), param(0.40, "TONEQ", 0.6f), param(0.40, "TONEColor", 0.3f),
    param(0.40, "TONESlope", 3),
    transport(0.50, 90, -1),
    param(0.55, "ENVSens", 0.7f), param(0.55, "ENVSpeed", 0.2f), param(0.55, "RNDEnvTo", 0.8f),
    param(0.60, "TONEPre", 0),
    param(0.70, "LFOShape", 0.9f), param(0.70, "LFOPhase", 1.0f), param(0.70, "LFOSpeed", 0.6f),
    param(0.70, "RNDShape", 0.1f), param(0.70, "RNDBounce", 1), param(0.70, "RNDSpeed", 0.8f),
    transport(0.80, 0, 0),
    param(0.85, "LFOSync", 0),
    param(0.90, "TONEDry", 0), param(0.90, "MAINMix", 0.8f),
    param(1.00, "INPUTLevel", 0.8f), param(1.00, "OUTPUTLevel", 0.5f),
    transport(1.10, 140, 1, 16.0),
    param(1.20, "RNDSync", 0), param(1.20, "RNDSpeed", 0.0f),
    param(1.30, "TONESlope", 1), param(1.30, "TONEColor", 1.0f), param(1.30, "TONEFreq", 0.9f),
    transport(1.40, 70, -1), param(1.40, "LFOSync", 1), param(1.40, "LFOSyncSpeed", 2),
    param(1.50, "TONEPre", 1), param(1.50, "TONEDry", 1), param(1.50, "MAINMix", 0.3f),
    transport(1.60, -1, 0),
    param(1.70, "ENVSens", 0.0f), param(1.70, "MODLfo", 0.0f), param(1.70, "MODRnd", 0.0f),
    param(1.80, "INPUTLevel", 0.68f), param(1.80, "OUTPUTLevel", 0.68f), param(1.80, "MAINLag", 0.2f),
    param(1.80, "TONEQ", 0.0f),
    param(1.90, "RNDSpeed", 0.5f), param(1.90, "RNDBounce", 0),
};
// clang-format on

// Block sizes the host uses in turn: odd ones, tiny ones and ones longer than a chunk.
const int blockSizes[] = {512, 480, 1, 1024, 1500, 64, 333, 2048, 7};

// A small fixed generator for the input noise (the processor's own source uses rand()).
struct Noise
{
    // Must start nonzero: the shifts and XORs below turn 0 into 0 again, and the noise would be
    // constant.
    uint32_t state;
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 and subtracting 1 maps the 32-bit state to -1..1; 0x80000000 gives 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

void apply(BrevantoAudioProcessor& p, ScriptPlayHead& head, const Event& e)
{
    if (e.id != nullptr)
    {
        auto* parameter = p.apvts.getParameter(e.id);
        // The script holds values in the parameter's own range, while the host call takes 0 to 1.
        parameter->setValueNotifyingHost(parameter->convertTo0to1(e.raw));
        return;
    }
    if (e.bpm < 0.0)
        head.bpm.reset();
    else if (e.bpm > 0.0)
        head.bpm = e.bpm;
    if (e.playing >= 0)
        head.playing = e.playing == 1;
    if (e.ppq >= 0.0)
        head.ppq = e.ppq;
}
} // namespace

Audio makeInput(double sampleRate)
{
    Audio audio;
    audio.sampleRate = sampleRate;
    const int n = static_cast<int>(seconds * sampleRate);
    Noise noise{0x12345678u};
    for (auto& c : audio.channel)
        c.assign(static_cast<size_t>(n), 0.0f);
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / sampleRate;
        float left = 0.0f, right = 0.0f;
        // The gaps between the branches, 0.3 to 0.5 s and 1.2 to 1.4 s, stay silent.
        if (t < 0.3) // noise burst
        {
            // Separate statements fix the order of the two draws: left first, then right.
            left = 0.3f * noise.next();
            right = 0.3f * noise.next();
        }
        else if (t >= 0.5 && t < 1.0) // two sines, one per channel
        {
            left = static_cast<float>(0.4 * std::sin(twoPi * 220.0 * t));
            right = static_cast<float>(0.4 * std::sin(twoPi * 330.0 * t));
        }
        else if (t >= 1.0 && t < 1.2) // loud burst, the same on both channels
        {
            left = right = 0.8f * noise.next();
        }
        else if (t >= 1.4) // a high and a low sine together
        {
            // The right channel gets the negated signal, so the two channels cancel when summed.
            const float v = static_cast<float>(0.25 * std::sin(twoPi * 3000.0 * t) + 0.25 * std::sin(twoPi * 80.0 * t));
            left = v;
            right = -v;
        }
        audio.channel[0][static_cast<size_t>(i)] = left;
        audio.channel[1][static_cast<size_t>(i)] = right;
    }
    return audio;
}

Audio render(double sampleRate)
{
    Audio audio = makeInput(sampleRate);
    const int n = static_cast<int>(audio.channel[0].size());

    auto p = std::make_unique<BrevantoAudioProcessor>();
    ScriptPlayHead head;
    p->setPlayHead(&head);
    p->setRateAndBufferSizeDetails(sampleRate, 2048);
    // 2048 is the largest entry of blockSizes, so no block exceeds the announced maximum.
    p->prepareToPlay(sampleRate, 2048);

    size_t nextEvent = 0;
    size_t nextSize = 0;
    juce::MidiBuffer midi;
    for (int pos = 0; pos < n;)
    {
        const double now = pos / sampleRate;
        // An event takes effect at the first block that starts at or after its time. At 48 kHz the
        // events at 0.10 s (sample 4800) wait for the block at sample 5962, as the one before
        // starts at 3914.
        while (nextEvent < std::size(script) && script[nextEvent].time <= now)
            apply(*p, head, script[nextEvent++]);

        // The sizes repeat in a cycle, and the last block is cut to the samples that remain.
        const int size = std::min(n - pos, blockSizes[nextSize++ % std::size(blockSizes)]);
        // The buffer only refers to these pointers, so processBlock() writes straight into audio.
        float* data[channels] = {audio.channel[0].data() + pos, audio.channel[1].data() + pos};
        juce::AudioBuffer<float> block(data, channels, size);
        p->processBlock(block, midi);

        // Moved on after the block, so the processor sees the position of the block's first
        // sample. 2048 samples at 48 kHz and 120 bpm add about 0.0853 quarter notes.
        if (head.playing && head.bpm)
            head.ppq += size / sampleRate * (*head.bpm / 60.0);
        pos += size;
    }
    // head is destroyed before p, so the processor must let go of it first.
    p->setPlayHead(nullptr);
    return audio;
}

std::vector<std::string> automatedParameters()
{
    // The set drops repeats, such as the IDs the script moves twice, and the returned list is
    // sorted.
    std::set<std::string> ids;
    for (const auto& e : script)
        if (e.id != nullptr)
            ids.insert(e.id);
    return {ids.begin(), ids.end()};
}

namespace
{
void put32(std::ofstream& out, uint32_t v)
{
    // Shifting the bytes out lowest first gives WAV's little-endian order on any machine.
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    out.write(reinterpret_cast<const char*>(b), 4);
}

void put16(std::ofstream& out, uint16_t v)
{
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    out.write(reinterpret_cast<const char*>(b), 2);
}

uint32_t get32(const unsigned char* p)
{
    // The top byte is widened to unsigned first, since a value from 0x80 up shifted by 24 would
    // not fit an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

bool writeWav(const std::string& path, const Audio& audio)
{
    std::ofstream out(path, std::ios::binary);
    const auto frames = static_cast<uint32_t>(audio.channel[0].size());
    // Four bytes per sample: 96000 frames of two channels make 768000 bytes.
    const uint32_t dataBytes = frames * channels * 4;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 3); // IEEE float
    put16(out, channels);
    put32(out, static_cast<uint32_t>(audio.sampleRate));
    put32(out, static_cast<uint32_t>(audio.sampleRate) * channels * 4);
    put16(out, channels * 4);
    put16(out, 32);
    out.write("data", 4);
    put32(out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        for (const auto& c : audio.channel)
        {
            uint32_t bits;
            // Copies the bit pattern, which keeps negative zeros and NaN payloads for the bitwise
            // comparison in the test.
            std::memcpy(&bits, &c[i], 4);
            put32(out, bits);
        }
    return static_cast<bool>(out);
}

bool readWav(const std::string& path, Audio& audio)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Expects the layout that writeWav() produces, with the data chunk at byte 36. A WAV with
    // other chunks before the data is refused.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return false;
    audio.sampleRate = get32(bytes.data() + 24);
    const uint32_t dataBytes = get32(bytes.data() + 40);
    // A file cut short is refused before any sample is read from it.
    if (bytes.size() < 44 + static_cast<size_t>(dataBytes))
        return false;
    // Integer division drops an incomplete last frame.
    const uint32_t frames = dataBytes / (channels * 4);
    for (auto& c : audio.channel)
        c.resize(frames);
    const unsigned char* p = bytes.data() + 44;
    for (uint32_t i = 0; i < frames; ++i)
        for (auto& c : audio.channel)
        {
            const uint32_t bits = get32(p);
            std::memcpy(&c[i], &bits, 4);
            p += 4;
        }
    return true;
}
} // namespace golden
