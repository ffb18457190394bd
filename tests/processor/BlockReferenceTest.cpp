// The processor against the plain reference of its block road: every output sample of every
// block and the four meter values after every block, bit for bit, while the parameters, the
// transport, the block sizes and the rate change.

#include "BlockReference.h"
#include "ProcessorTestSupport.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// One row fixes a whole run: makeScript builds its blocks from seed, and the same seed goes to
// srand before each of the two runs, so both start from the same random sequence.
struct Case
{
    const char* name;
    double rate;
    int channels;
    double secondRate; ///< prepared again at this rate half way through; 0 for none
    bool synced;       ///< both sources synced throughout, instead of their switches moving
    uint32_t seed;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// The second preparation, where a case has one, falls at half this count, before block 200.
constexpr size_t blocksPerCase = 400;

// Every road: repeat factors 1 to 6, ladder factors 1 and 2, a dry ring of 4 and of none, both
// layouts, and second preparations that change each of them (or repeat the rate).
const Case cases[] = {
    {"Rate8000Stereo", 8000, 2, 96000, false, 1},           {"Rate8000MonoSynced", 8000, 1, 0, true, 2},
    {"Rate10000Stereo", 10000, 2, 44100, false, 3},         {"Rate11025MonoSynced", 11025, 1, 176400, true, 4},
    {"Rate16000Stereo", 16000, 2, 22050, false, 5},         {"Rate22050Mono", 22050, 1, 8000, false, 6},
    {"Rate32000StereoSynced", 32000, 2, 16000, true, 7},    {"Rate44100Stereo", 44100, 2, 88200, false, 8},
    {"Rate44100Mono", 44100, 1, 44100, false, 9},           {"Rate48000StereoSynced", 48000, 2, 11025, true, 10},
    {"Rate48000Mono", 48000, 1, 192000, false, 11},         {"Rate88200Stereo", 88200, 2, 48000, false, 12},
    {"Rate96000MonoSynced", 96000, 1, 32000, true, 13},     {"Rate176400Stereo", 176400, 2, 44100, false, 14},
    {"Rate192000StereoSynced", 192000, 2, 10000, true, 15}, {"Rate192000Mono", 192000, 1, 0, false, 16},
};

// The test's own generator (the processor's random source draws from rand()).
struct Rng
{
    uint64_t state;
    uint32_t next()
    {
        // Unsigned arithmetic wraps by definition, and the generator relies on it here and in the
        // multiplications below.
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // Dividing by 2 to the 32nd keeps the result below 1, so below(n) never returns n: the largest
    // draw times 101 is just under 101 and truncates to 100.
    double unit() { return next() / 4294967296.0; }
    int below(int n) { return static_cast<int>(unit() * n); }
    bool chance(double p) { return unit() < p; }
};

// Selects the raw values makeScript draws: 0 to 12 for noteValue, 0 to 3 for slope, 0 or 1 for
// toggle, and hundredths from 0 to 1 for continuous.
enum class Kind
{
    continuous,
    noteValue,
    slope,
    toggle
};

struct Parameter
{
    const char* id;
    Kind kind;
};

const Parameter parameters[] = {
    {ParameterIds::LFOSpeed, Kind::continuous},   {ParameterIds::LFOSyncSpeed, Kind::noteValue},
    {ParameterIds::LFOShape, Kind::continuous},   {ParameterIds::LFOPhase, Kind::continuous},
    {ParameterIds::RNDSpeed, Kind::continuous},   {ParameterIds::RNDSyncSpeed, Kind::noteValue},
    {ParameterIds::RNDShape, Kind::continuous},   {ParameterIds::RNDEnvTo, Kind::continuous},
    {ParameterIds::ENVSpeed, Kind::continuous},   {ParameterIds::ENVSens, Kind::continuous},
    {ParameterIds::TONEColor, Kind::continuous},  {ParameterIds::TONESlope, Kind::slope},
    {ParameterIds::MODLfo, Kind::continuous},     {ParameterIds::MODRnd, Kind::continuous},
    {ParameterIds::MAINMix, Kind::continuous},    {ParameterIds::MAINLag, Kind::continuous},
    {ParameterIds::INPUTLevel, Kind::continuous}, {ParameterIds::OUTPUTLevel, Kind::continuous},
    {ParameterIds::TONEFreq, Kind::continuous},   {ParameterIds::TONEQ, Kind::continuous},
    {ParameterIds::LFOSync, Kind::toggle},        {ParameterIds::RNDSync, Kind::toggle},
    {ParameterIds::RNDBounce, Kind::toggle},      {ParameterIds::TONEPre, Kind::toggle},
    {ParameterIds::TONEDry, Kind::toggle},
};
// makeScript indexes the table with below(ParameterIds::count), so a shorter table would be read
// past its end and the tail of a longer one would never be drawn.
static_assert(std::size(parameters) == ParameterIds::count);

// One parameter change, applied in list order before the block; when an ID is drawn twice in a
// block, the later value stands.
struct Move
{
    const char* id;
    float raw;
};

// The host's answer during one block. Without a play head the run passes a null pointer; without a
// position the play head is there but reports none. Tempo and ppq can each be missing on their
// own.
struct Transport
{
    bool hasPlayHead = true;
    bool hasPosition = true;
    std::optional<double> bpm;
    std::optional<double> ppq;
    bool playing = false;
};

// Everything both runs need for one step, fixed before either starts. In a mono case input[1]
// stays empty.
struct Block
{
    double prepareRate = 0.0; ///< prepared again at this rate before the block
    std::vector<Move> moves;
    Transport transport;
    std::vector<float> input[2];
};

struct Outcome
{
    std::vector<float> output[2];
    float meters[4];
    int latency; ///< after the block's preparation, if any
};

// Noise, sines, silence, loud and faint passages and a DC offset, in stretches of random length.
class Input
{
public:
    // The generator is shared with makeScript by reference, so the samples drawn for one block
    // also decide which choices the next block gets.
    explicit Input(Rng& r) : rng(r) {}

    // Call it for channel 0 and then channel 1 of each frame: channel 0 advances the time and
    // picks new stretches, and channel 1 reuses that state.
    float next(int ch, double rate)
    {
        if (ch == 0)
        {
            // The sample that picks is followed by remaining more, so a stretch is one longer than
            // the number drawn; at 48000 Hz that number lies between 480 and 10079.
            if (remaining-- <= 0)
                pick(rate);
            // Time is kept in seconds and is not reset by a new stretch or rate, so the sines keep
            // their frequency in Hz after a second preparation.
            t += 1.0 / rate;
        }
        const double twoPi = 6.283185307179586;
        switch (kind)
        {
        case 1:
            return level * noise();
        case 2:
            return static_cast<float>(level * std::sin(twoPi * (ch == 0 ? f1 : f2) * t));
        case 3:
            return static_cast<float>(0.3 + level * std::sin(twoPi * f1 * t));
        case 4: // the same on both channels
            if (ch == 0)
                shared = level * noise();
            return shared;
        default:
            return 0.0f;
        }
    }

private:
    void pick(double rate)
    {
        remaining = static_cast<int>(rate * (0.01 + 0.2 * rng.unit()));
        kind = rng.below(5);
        const double levels[] = {1e-37, 0.02, 0.3, 1.0, 4.0}; // faint enough to reach denormals
        level = static_cast<float>(levels[rng.below(5)] * (0.5 + rng.unit()));
        // Multiplying two draws favours low frequencies: two halves give 20 + 6000 x 0.25 = 1520
        // Hz, while the range reaches almost 6020 Hz.
        f1 = 20.0 + 6000.0 * rng.unit() * rng.unit();
        f2 = 20.0 + 6000.0 * rng.unit() * rng.unit();
    }

    float noise() { return static_cast<float>(rng.unit() * 2.0 - 1.0); }

    Rng& rng;
    int remaining = 0, kind = 0;
    float level = 0.0f, shared = 0.0f;
    double f1 = 0.0, f2 = 0.0, t = 0.0;
};

// Draws every random choice of a case up front, so the processor and the reference are fed the
// same blocks whatever they do themselves.
std::vector<Block> makeScript(const Case& c)
{
    Rng rng{c.seed * 7919ull + 17ull};
    Input input(rng);
    std::vector<Block> script;
    Transport transport;
    // Synced cases start with a running transport at 120 BPM; of the others about half start with
    // neither tempo nor position and get them only from the later draws.
    if (c.synced || rng.chance(0.5))
    {
        transport.bpm = 120.0;
        transport.ppq = 0.0;
        transport.playing = true;
    }
    const double tempos[] = {60.0, 90.0, 120.0, 137.5, 174.0, 33.3, 240.0};
    double rate = c.rate, elapsed = 0.0, quietUntil = 0.0;

    while (script.size() < blocksPerCase)
    {
        Block b;
        // The local rate changes along with the block's, so the input, the elapsed time and the
        // ppq advance from here on all use the new rate.
        if (c.secondRate > 0.0 && script.size() == blocksPerCase / 2)
            b.prepareRate = rate = c.secondRate;

        // Switches both sources on in the first block; the check in the loop below then drops any
        // drawn move of these two switches, so they stay on.
        if (script.empty() && c.synced)
            b.moves = {{ParameterIds::LFOSync, 1.0f}, {ParameterIds::RNDSync, 1.0f}};
        if (elapsed >= quietUntil)
        {
            // This block still gets its moves. The pause of 0.2 to 0.6 seconds begins with the
            // next one.
            if (rng.chance(0.03)) // a stretch without moves: glides settle or stall
                quietUntil = elapsed + 0.2 + 0.4 * rng.unit();
            // About one block in twenty gets a burst of 12 draws, the others 0 to 3. A skipped
            // sync switch is not drawn again, so fewer moves may result.
            const int count = rng.chance(0.05) ? 12 : rng.below(4);
            for (int m = 0; m < count; ++m)
            {
                const Parameter& p = parameters[rng.below(ParameterIds::count)];
                if (c.synced && p.kind == Kind::toggle &&
                    (std::strcmp(p.id, ParameterIds::LFOSync) == 0 || std::strcmp(p.id, ParameterIds::RNDSync) == 0))
                    continue;
                float raw = 0.0f;
                switch (p.kind)
                {
                case Kind::continuous:
                    // One draw in five goes straight to an end of the range, exactly 0 or 1, which
                    // even hundredths would seldom hit.
                    raw = rng.chance(0.2) ? static_cast<float>(rng.below(2))
                                          : static_cast<float>(rng.below(101)) / 100.0f;
                    break;
                case Kind::noteValue:
                    raw = static_cast<float>(rng.below(13));
                    break;
                case Kind::slope:
                    raw = static_cast<float>(rng.below(4));
                    break;
                case Kind::toggle:
                    raw = static_cast<float>(rng.below(2));
                    break;
                }
                b.moves.push_back({p.id, raw});
            }
        }

        // Tempo changes, transport start and stop, loops and pre-roll, missing fields.
        if (rng.chance(0.04))
            transport.playing = !transport.playing;
        if (rng.chance(0.04))
            transport.bpm = rng.chance(0.5) ? tempos[rng.below(7)] : 40.0 + 200.0 * rng.unit();
        if (rng.chance(0.01))
            transport.bpm.reset();
        // Jumps to a position from -4 up to 96 quarter notes. This is also the only way back once
        // the reset below has removed the position.
        if (rng.chance(0.02))
            transport.ppq = -4.0 + 100.0 * rng.unit();
        if (rng.chance(0.01))
            transport.ppq.reset();
        if (rng.chance(0.01))
            transport.hasPosition = !transport.hasPosition;
        if (rng.chance(0.008))
            transport.hasPlayHead = !transport.hasPlayHead;
        // Copied before the position advances, so the block sees the ppq of its own first sample.
        b.transport = transport;

        // Of 100 draws, 6 give an empty block, 10 give 1 to 8 samples, 39 give 16 to 615, 30 give
        // 600 to 1599 and 15 give 1600 to 3999. The largest stays under the 4096 that runProcessor
        // prepares for.
        const int r = rng.below(100);
        const int size = r < 6    ? 0
                         : r < 16 ? 1 + rng.below(8)
                         : r < 55 ? 16 + rng.below(600)
                         : r < 85 ? 600 + rng.below(1000)
                                  : 1600 + rng.below(2400);
        for (int ch = 0; ch < c.channels; ++ch)
            b.input[ch].resize(static_cast<size_t>(size));
        // Both channels are drawn even in mono, where the second is discarded, because the
        // generator then advances equally for both layouts.
        for (int i = 0; i < size; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                const float x = input.next(ch, rate);
                if (ch < c.channels)
                    b.input[ch][static_cast<size_t>(i)] = x;
            }

        // Seconds times beats per second: 480 samples at 48000 Hz and 120 BPM add 0.01 x 2 = 0.02
        // quarter notes. The position also advances while it is hidden from the processor, so it
        // has moved on when it reappears.
        if (transport.playing && transport.ppq && transport.bpm)
            *transport.ppq += size / rate * (*transport.bpm / 60.0);
        elapsed += size / rate;
        script.push_back(std::move(b));
    }
    return script;
}

// Leaves out hasPlayHead, which both runs handle by passing the head or a null pointer.
void setHead(FakePlayHead& head, const Transport& t)
{
    head.hasPosition = t.hasPosition;
    head.bpm = t.bpm;
    head.ppq = t.ppq;
    head.playing = t.playing;
}

// Returns a fresh copy for each run, because processing overwrites the buffer in place.
juce::AudioBuffer<float> inputOf(const Block& b, int channels)
{
    const int size = static_cast<int>(b.input[0].size());
    juce::AudioBuffer<float> buffer(channels, size);
    for (int ch = 0; ch < channels; ++ch)
        std::copy(b.input[ch].begin(), b.input[ch].end(), buffer.getWritePointer(ch));
    return buffer;
}

void keep(Outcome& o, const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        o.output[ch].assign(buffer.getReadPointer(ch), buffer.getReadPointer(ch) + buffer.getNumSamples());
}

// Each block goes through preparation, moves, transport and processing in that order. runReference
// must keep the same order, or the two would see different parameters or rates.
std::vector<Outcome> runProcessor(const Case& c, const std::vector<Block>& script)
{
    constexpr int blockSize = 4096;
    // rand() has one state for the whole process, so the runs must follow one another, each seeded
    // before it constructs anything. An extra draw in one of them would shift all its later random
    // values.
    std::srand(c.seed);
    auto p = makePrepared(c.rate, c.channels, blockSize);
    FakePlayHead head;
    std::vector<Outcome> outcomes;
    for (const Block& b : script)
    {
        if (b.prepareRate > 0.0)
        {
            p->setRateAndBufferSizeDetails(b.prepareRate, blockSize);
            p->prepareToPlay(b.prepareRate, blockSize);
        }
        for (const Move& m : b.moves)
            setRaw(*p, m.id, m.raw);
        setHead(head, b.transport);
        p->setPlayHead(b.transport.hasPlayHead ? &head : nullptr);
        auto buffer = inputOf(b, c.channels);
        process(*p, buffer);
        Outcome o;
        keep(o, buffer);
        o.meters[0] = p->meterLfo.load();
        o.meters[1] = p->meterRnd.load();
        o.meters[2] = p->meterEnv.load();
        o.meters[3] = p->meterInput.load();
        o.latency = p->getLatencySamples();
        outcomes.push_back(std::move(o));
    }
    // head is declared after p and so destroyed first; this keeps the processor from holding a
    // pointer to it.
    p->setPlayHead(nullptr);
    return outcomes;
}

std::vector<Outcome> runReference(const Case& c, const std::vector<Block>& script)
{
    std::srand(c.seed);
    // Never prepared or run: it receives the moves and lends its apvts to the reference, so both
    // sides read values that passed through the same parameter conversion.
    auto parameterHost = std::make_unique<BrevantoAudioProcessor>(); // its parameter tree only
    auto ref = std::make_unique<BlockReference>();
    ref->prepare(c.rate);
    FakePlayHead head;
    std::vector<Outcome> outcomes;
    for (const Block& b : script)
    {
        if (b.prepareRate > 0.0)
            ref->prepare(b.prepareRate);
        for (const Move& m : b.moves)
            setRaw(*parameterHost, m.id, m.raw);
        setHead(head, b.transport);
        auto buffer = inputOf(b, c.channels);
        ref->processBlock(buffer, parameterHost->apvts, b.transport.hasPlayHead ? &head : nullptr);
        Outcome o;
        keep(o, buffer);
        o.meters[0] = ref->meterLfo;
        o.meters[1] = ref->meterRnd;
        o.meters[2] = ref->meterEnv;
        o.meters[3] = ref->meterInput;
        o.latency = ref->latency;
        outcomes.push_back(std::move(o));
    }
    return outcomes;
}

// Comparing with == would accept 0.0 for -0.0 and reject a NaN against itself; comparing bytes
// does neither.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Empty when the block agrees; otherwise where and how it first differs.
std::string firstDifference(const Outcome& got, const Outcome& want, int channels)
{
    std::ostringstream s;
    // Nine significant digits are enough to tell any two different finite floats apart in the
    // message.
    s.precision(9);
    if (got.latency != want.latency)
        s << "latency " << got.latency << " instead of " << want.latency;
    // A write position of 0 means nothing has been reported yet. It ends the search after the
    // first finding, in the order latency, channel 0, channel 1, meters.
    for (int ch = 0; ch < channels && s.tellp() == 0; ++ch)
        for (size_t i = 0; i < want.output[ch].size(); ++i)
            if (!sameBits(got.output[ch][i], want.output[ch][i]))
            {
                s << "channel " << ch << " sample " << i << ": " << got.output[ch][i] << " instead of "
                  << want.output[ch][i];
                break;
            }
    const char* names[] = {"meterLfo", "meterRnd", "meterEnv", "meterInput"};
    for (int m = 0; m < 4 && s.tellp() == 0; ++m)
        if (!sameBits(got.meters[m], want.meters[m]))
            s << names[m] << " " << got.meters[m] << " instead of " << want.meters[m];
    return s.str();
}

class BlockReferenceTest : public testing::TestWithParam<Case>
{
};
} // namespace

TEST_P(BlockReferenceTest, ProcessorGivesTheReferenceBitsAndMeters)
{
    const Case& c = GetParam();
    const auto script = makeScript(c);
    const auto got = runProcessor(c, script);
    const auto want = runReference(c, script);
    ASSERT_EQ(got.size(), want.size());
    for (size_t b = 0; b < script.size(); ++b)
    {
        const std::string difference = firstDifference(got[b], want[b], c.channels);
        // Stops at the first differing block, since both sides carry state forward and later
        // differences may only follow from this one.
        ASSERT_TRUE(difference.empty()) << "block " << b << " of " << script.size() << " (" << script[b].input[0].size()
                                        << " samples): " << difference;
    }
}

// The name becomes part of the test's name, so each must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BlockReferenceTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });
