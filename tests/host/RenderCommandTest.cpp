// The renderer as a user runs it: a separate process per case, judged by its exit status, its
// message and what it leaves on disk. A good render must equal, bit for bit, the same input run
// through the test host in memory at the same block size.

#include "BlockRenderer.h"
#include "PluginHost.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The inputs, written byte by byte: the framework's writer has no 32-bit integer PCM.
struct Input
{
    // The file's name in the case's "in" folder, and the key by which a Case selects it.
    const char* name;
    int channels;
    int bits;
    bool isFloat;
    int rate;
    int frames;
};

// in.wav is the default input of a case and also the source of locked.wav, so it has to stay in
// this table. three.wav is there to be refused for its channel count.
const Input inputs[] = {
    {"in.wav", 2, 16, false, 48000, 12000},        {"mono8.wav", 1, 8, false, 48000, 12000},
    {"pcm24.wav", 2, 24, false, 44100, 12000},     {"pcm32.wav", 1, 32, false, 96000, 12000},
    {"float.wav", 2, 32, true, 48000, 12000},      {"three.wav", 3, 16, false, 48000, 1000},
    {"long.wav", 2, 16, false, 48000, 20 * 48000}, // long enough at block 1 to be interrupted
};

// Also the upper bound that the --block messages name. float.wav has 12000 frames, so one block
// takes the whole file.
constexpr int largerThanTheFile = 65536;

// A good render: the LFO synced to the tempo, so that the transport matters, and MOD RND at 0, so
// that the C library's rand() sequence does not enter the output.
const char* const goodTempo = "132";
// Used on both sides of the comparison: commandLine passes each pair as --set ID=TEXT, and
// renderInMemory turns the same text into a parameter value. A pair added here therefore reaches
// both renders.
const std::pair<const char*, const char*> goodSettings[] = {
    {"MODRnd", "0"}, {"LFOSync", "On"}, {"LFOSyncSpeed", "1/16"}, {"MAINMix", "0.7"}, {"TONESlope", "24 dB/oct"}};

// What stands at the output path before the run.
enum class Target
{
    // Has to stay the first enumerator: rows that write {} for the target get the value 0, not the
    // member's default, and both must mean the same.
    earlierFile,
    nothing,
    emptyFolder,
    folderWithAFile,
};

// One row of the table: a command line, the state of the disk before it runs and the expected
// answer. The sign of exitCode selects the checks: 0 compares the rendered audio, a positive code
// checks the message, and a negative one interrupts the run. The rows fill the members by
// position, so a new member belongs at the end.
struct Case
{
    const char* name;
    /// After "--plugin <the built bundle>". "@in" is the case's input, "@out" the output path;
    /// the other "@" names are the fixture's paths in RenderCommand::path.
    std::vector<std::string> args;
    int exitCode; ///< or minus a signal: the test sends it once the render has begun
    // Each of these must occur in the first line of the error output. They are looked at only when
    // exitCode is positive.
    std::vector<std::string> words = {};
    Target target = Target::earlierFile;
    const char* input = "in.wav";
    // With 0, neither --block, --bpm nor the good settings are added to the command line. Rows
    // that expect exit code 0 need a value above 0, because the render in memory uses it as its
    // block size.
    int block = 0;                        ///< a good render at this block size, with the good settings
    // in.wav renders to 12000 frames of 2 channels at 4 bytes, 96000 bytes of samples, so a limit
    // of 32768 is reached partway through the file.
    rlim_t fileSizeLimit = RLIM_INFINITY; ///< the child's RLIMIT_FSIZE
    bool needsPermissions = false;        ///< root reads and writes whatever the mode bits say
};

// A row's own arguments come after the --plugin that commandLine puts first. PluginMissing gives a
// second --plugin and expects the message to name that later path.
const Case cases[] = {
    // A bad command line: 2 and the usage.
    {"UnknownOption", {"--gain", "3", "@in", "@out"}, 2, {"unknown option --gain"}},
    {"OptionWithoutValue", {"@in", "@out", "--block"}, 2, {"--block needs a value"}},
    {"OneFile", {"@in"}, 2, {"expected an input and an output file, not 1 file"}},
    {"ThreeFiles", {"@in", "@out", "@in"}, 2, {"not 3 files"}},
    {"BlockZero", {"--block", "0", "@in", "@out"}, 2, {"--block: '0' is not a whole number from 1 to 65536"}},
    {"BlockNotANumber", {"--block", "abc", "@in", "@out"}, 2, {"--block: 'abc'", "1 to 65536"}},
    {"BlockFraction", {"--block", "1.5", "@in", "@out"}, 2, {"--block: '1.5'"}},
    {"BlockAboveTheBound", {"--block", "65537", "@in", "@out"}, 2, {"--block: '65537'"}},
    {"BlockBeyondAnyInteger", {"--block", "99999999999999999999", "@in", "@out"}, 2, {"--block: '9999"}},
    {"BpmNotANumber", {"--bpm", "abc", "@in", "@out"}, 2, {"--bpm: 'abc'", "above 0 and at most 330750"}},
    {"BpmNegative", {"--bpm", "-5", "@in", "@out"}, 2, {"--bpm: '-5'"}},
    {"BpmZero", {"--bpm", "0", "@in", "@out"}, 2, {"--bpm: '0'"}},
    {"BpmInfinite", {"--bpm", "inf", "@in", "@out"}, 2, {"--bpm: 'inf'"}},
    {"BpmNaN", {"--bpm", "nan", "@in", "@out"}, 2, {"--bpm: 'nan'"}},
    {"BpmAboveWhatTheProcessorTakes", {"--bpm", "330750.5", "@in", "@out"}, 2, {"--bpm: '330750.5'"}},
    {"SetWithoutText", {"--set", "MAINMix", "@in", "@out"}, 2, {"--set: 'MAINMix' is not ID=TEXT"}},
    {"SetUnknownId", {"--set", "Mix=0.5", "@in", "@out"}, 2, {"no parameter with ID Mix", "LFOSpeed, ", "TONEDry"}},
    {"SetMixNotANumber",
     {"--set", "MAINMix=abc", "@in", "@out"},
     2,
     {"MAINMix: 'abc' is not a number from 0.00 to 1.00"}},
    {"SetMixNumberWithATail", {"--set", "MAINMix=0.5x", "@in", "@out"}, 2, {"MAINMix: '0.5x' is not a number"}},
    {"SetLagAboveItsRange",
     {"--set", "MAINLag=5", "@in", "@out"},
     2,
     {"MAINLag: '5' is not a number from 0.00 to 1.00"}},
    {"SetLagBelowItsRange", {"--set", "MAINLag=-0.1", "@in", "@out"}, 2, {"MAINLag: '-0.1'"}},
    {"SetSlopeByIndex",
     {"--set", "TONESlope=7", "@in", "@out"},
     2,
     {"TONESlope: '7' is not one of 6 dB/oct, 12 dB/oct, 18 dB/oct, 24 dB/oct"}},
    {"SetSyncSpeedNoNoteValue",
     {"--set", "LFOSyncSpeed=1/7", "@in", "@out"},
     2,
     {"LFOSyncSpeed: '1/7' is not one of 2, 1, 1/2d, ", ", 1/32"}},
    {"SetSwitchByNumber", {"--set", "LFOSync=1", "@in", "@out"}, 2, {"LFOSync: '1' is not one of Off, On"}},
    {"SetOneGoodOneBad", {"--set", "MAINMix=0.5", "--set", "TONESlope=x", "@in", "@out"}, 2, {"TONESlope: 'x'"}},

    // A file or the plug-in that cannot be used: 1.
    {"InputMissing", {"@missing", "@out"}, 1, {"cannot read ", "missing.wav: No such file or directory"}},
    {"InputBelowAFile", {"@below-a-file", "@out"}, 1, {"cannot read ", "Not a directory"}},
    {"InputUnreadable",
     {"@locked", "@out"},
     1,
     {"cannot read ", "locked.wav: Permission denied"},
     {},
     "in.wav",
     0,
     RLIM_INFINITY,
     true},
    {"InputIsAFolder", {"@folder", "@out"}, 1, {"cannot read ", "in: it is a folder"}},
    {"InputNotWav", {"@text", "@out"}, 1, {"cannot read ", "notes.wav as WAV"}},
    {"InputThreeChannels", {"@in", "@out"}, 1, {"only mono and stereo files are supported"}, {}, "three.wav"},
    {"OutputIsAnEmptyFolder", {"@in", "@out"}, 1, {"cannot write ", "render.wav: it is a folder"}, Target::emptyFolder},
    {"OutputIsAFolderWithAFile", {"@in", "@out"}, 1, {"render.wav: it is a folder"}, Target::folderWithAFile},
    {"OutputFolderMissing", {"@in", "@no-folder"}, 1, {"cannot write ", "No such file or directory"}},
    {"OutputBelowAFile", {"@in", "@below-a-file"}, 1, {"cannot write ", "Not a directory"}},
    {"OutputFolderReadOnly",
     {"@in", "@read-only"},
     1,
     {"cannot write ", "Permission denied"},
     {},
     "in.wav",
     0,
     RLIM_INFINITY,
     true},
    {"PluginMissing", {"--plugin", "@no-plugin", "@in", "@out"}, 1, {"no VST3 plug-in found in ", "none.vst3"}},
    {"WriteStopsAtTheFileSizeLimit", {"@in", "@out"}, 1, {"cannot write ", "File too large"}, {}, "in.wav", 0, 32768},

    // Interrupted while rendering: the process ends by the signal and leaves nothing behind.
    {"InterruptedBySigterm", {"--block", "1", "@in", "@out"}, -SIGTERM, {}, {}, "long.wav"},
    {"InterruptedBySigint", {"--block", "1", "@in", "@out"}, -SIGINT, {}, {}, "long.wav"},

    // Good renders through the streaming path, each format the reader takes.
    {"RendersInBlocksOf1", {"@in", "@out"}, 0, {}, {}, "in.wav", 1},
    {"RendersInBlocksOf512", {"@in", "@out"}, 0, {}, {}, "pcm24.wav", 512},
    {"RendersInOneBlockLargerThanTheFile", {"@in", "@out"}, 0, {}, {}, "float.wav", largerThanTheFile},
    {"RendersMono8Bit", {"@in", "@out"}, 0, {}, {}, "mono8.wav", 512},
    {"RendersMono32BitInteger", {"@in", "@out"}, 0, {}, {}, "pcm32.wav", 512},
    {"RendersWhereNoFileWas", {"@in", "@out"}, 0, {}, Target::nothing, "in.wav", 512},
};

// Test names and failure messages show a case by its name.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

/// The test signal: a sine a channel and a little noise, in -0.9..0.9.
std::vector<float> signal(const Input& input)
{
    // Interleaved: with two channels, index 5 is frame 2 of channel 1.
    std::vector<float> v(static_cast<size_t>(input.frames) * static_cast<size_t>(input.channels));
    // The fixed seed gives the same samples on each call, so every case works on the same input.
    juce::Random random(7);
    for (size_t i = 0; i < v.size(); ++i)
    {
        const auto frame = static_cast<double>(i / static_cast<size_t>(input.channels));
        const auto ch = static_cast<double>(i % static_cast<size_t>(input.channels));
        // The sine reaches 0.8 and the noise adds at most 0.05, so the peak stays at 0.85 and no
        // integer format clips. Channel 0 moves on by 0.03 radians a frame, channel 1 by 0.04, so
        // swapped channels would show.
        v[i] = static_cast<float>(0.8 * std::sin(frame * (0.03 + 0.01 * ch)) + 0.1 * (random.nextDouble() - 0.5));
    }
    return v;
}

// Converts the samples into memory first, because the header in front of them holds their size in
// bytes. JUCE's writeShort and writeInt store the low byte first, as WAV requires.
void writeWav(const fs::path& path, const Input& input)
{
    juce::MemoryOutputStream data;
    for (float x : signal(input))
    {
        // 8-bit WAV samples are unsigned with silence at 128: 0.85 becomes 128 + 108 = 236 and
        // -0.85 becomes 20. The wider integer formats are signed and centred on 0.
        if (input.isFloat)
            data.writeFloat(x);
        else if (input.bits == 8)
            data.writeByte(static_cast<char>(static_cast<juce::uint8>(128 + std::lround(x * 127.0f))));
        else if (input.bits == 16)
            data.writeShort(static_cast<short>(std::lround(x * 32767.0f)));
        else if (input.bits == 24)
        {
            // The 24 bits go out as the low byte and then the upper two: 0x123456 is written as 56
            // 34 12.
            const auto v = static_cast<juce::int32>(std::lround(x * 8388607.0f));
            data.writeByte(static_cast<char>(v & 0xff));
            data.writeShort(static_cast<short>(v >> 8));
        }
        else
            data.writeInt(static_cast<int>(std::lround(static_cast<double>(x) * 2147483647.0)));
    }
    // A frame is one sample of each channel: 2 channels of 24 bits make 6 bytes, and at 44100 Hz
    // the byte rate below becomes 264600.
    const int frameBytes = input.channels * input.bits / 8;
    const auto size = static_cast<int>(data.getDataSize());
    // JUCE opens an existing file for appending, so the path has to be new; each case writes into
    // a fresh folder.
    juce::FileOutputStream out(juce::File(path.string()));
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8
    // for the data chunk's header and then the samples. For in.wav that is 36 + 48000 = 48036.
    out.writeInt(36 + size);
    out.write("WAVEfmt ", 8);
    out.writeInt(16);
    // The WAV format tag: 3 is IEEE float, 1 is integer PCM.
    out.writeShort(input.isFloat ? 3 : 1);
    out.writeShort(static_cast<short>(input.channels));
    out.writeInt(input.rate);
    out.writeInt(input.rate * frameBytes);
    out.writeShort(static_cast<short>(frameBytes));
    out.writeShort(static_cast<short>(input.bits));
    out.write("data", 4);
    out.writeInt(size);
    // A chunk of odd length would need a pad byte after it; the inputs in the table all give an
    // even number of bytes.
    out.write(data.getData(), data.getDataSize());
}

const Input& inputNamed(const std::string& name)
{
    for (const auto& input : inputs)
        if (name == input.name)
            return input;
    throw std::invalid_argument(name);
}

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/// Every entry below a folder: its kind, and a file's bytes where they can be read.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    // Keyed by the path relative to the root, such as "out/render.wav", and sorted, so two
    // snapshots compare equal whatever order the directory iterator takes.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        const auto name = fs::relative(entry.path(), root).string();
        // locked.wav has no permission bits, so without root it falls into the last branch. It
        // does so before and after the run alike, and the comparison still holds.
        if (entry.is_directory())
            entries[name] = "folder";
        else if (std::ifstream in{entry.path(), std::ios::binary})
            entries[name] = "file: " + std::string(std::istreambuf_iterator<char>(in), {});
        else
            entries[name] = "file that cannot be read";
    }
    return entries;
}

// Counts the direct entries only. run polls this to notice a new file in the output folder.
std::size_t entryCount(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

struct Wav
{
    std::unique_ptr<juce::AudioFormatReader> reader; ///< null when the file is no WAV file
    juce::AudioBuffer<float> audio;
};

Wav readWav(const fs::path& path)
{
    juce::WavAudioFormat wav;
    Wav file;
    // release hands the stream over, and the true argument has it deleted even when no reader
    // comes of it. An opened file that is not WAV therefore gives a null reader without a leak.
    file.reader.reset(wav.createReaderFor(juce::File(path.string()).createInputStream().release(), true));
    if (file.reader != nullptr)
    {
        // The buffer takes its size from the file's header, and the read below converts integer
        // samples to float, so one comparison serves every input format.
        file.audio.setSize(static_cast<int>(file.reader->numChannels), static_cast<int>(file.reader->lengthInSamples));
        file.reader->read(&file.audio, 0, file.audio.getNumSamples(), 0, true, true);
    }
    return file;
}

// A debug build of the framework, in the renderer and in the plug-in, prints its version when it
// starts, and the framework's VST3 host asserts when the plug-in announces its latency from its own
// message thread (the hosted tests see the same). Those lines are not the renderer's.
std::string withoutFrameworkDebugLines(const std::string& text)
{
    std::istringstream in(text);
    std::string kept, line;
    // rfind with position 0 matches only at the start of a line, so a line that merely contains
    // such text further in is kept.
    while (std::getline(in, line))
        if (line.rfind("JUCE v", 0) != 0 && line.rfind("JUCE Assertion failure in juce_VST3PluginFormat.cpp:", 0) != 0)
            kept += line + "\n";
    return kept;
}

struct Outcome
{
    // The raw status from waitpid, not an exit code: it has to go through WIFEXITED or WIFSIGNALED
    // before a code or a signal is taken from it.
    int status = 0;
    std::string out, err;
    // Set only for rows that send a signal. If it stays false there, no signal was sent.
    bool sawTheRenderBegin = false;
};

// Builds a folder for the case, runs the renderer in it as a child process, and can render the
// same input through the test host for comparison. SetUp has to succeed before run or
// renderInMemory, since both read the files it creates. Everything depends on the case that
// GetParam returns.
class RenderCommand : public testing::TestWithParam<Case>
{
protected:
    // work holds the files whose snapshots are compared. The captured stdout.txt and stderr.txt go
    // into root, beside work, so that they do not count as something the renderer left behind.
    fs::path root, work;

    void SetUp() override
    {
        const auto& c = GetParam();
        if (c.needsPermissions && geteuid() == 0)
            GTEST_SKIP() << "root reads and writes whatever the mode bits say";

        // Each case its own folder: ctest runs the cases as processes side by side.
        auto pattern = (fs::temp_directory_path() / "brevanto-render-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place. root is assigned only after it succeeds,
        // so an empty root tells TearDown that there is nothing to remove.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        root = pattern;
        work = root / "work";
        fs::create_directories(work / "in");
        fs::create_directories(work / "out");
        // long.wav holds 960000 stereo frames, 3840000 bytes of samples, so it is written only for
        // the cases that use it.
        for (const auto& input : inputs)
            if (std::string(input.name) != "long.wav" || std::string(c.input) == "long.wav")
                writeWav(work / "in" / input.name, input);
        writeText(work / "in" / "notes.wav", "not a WAV file at all\n");
        // The copy has to come before the permissions are taken away, while its content can still
        // be written.
        fs::copy_file(work / "in" / "in.wav", work / "in" / "locked.wav");
        fs::permissions(work / "in" / "locked.wav", fs::perms::none);
        fs::create_directories(work / "read-only");
        // Without write permission no file can be created in here, while read and execute still
        // let snapshot list the folder.
        fs::permissions(work / "read-only", fs::perms::owner_read | fs::perms::owner_exec);

        const auto out = work / "out" / "render.wav";
        switch (c.target)
        {
        case Target::earlierFile:
            // The content is known and is not WAV, so a run that fails after touching the output
            // shows up as a difference in the snapshots.
            writeText(out, "an earlier render\n");
            break;
        case Target::nothing:
            break;
        case Target::emptyFolder:
            fs::create_directory(out);
            break;
        case Target::folderWithAFile:
            fs::create_directory(out);
            // A file inside the folder shows that a refused run neither empties nor replaces it.
            writeText(out / "take1.wav", "kept\n");
            break;
        }
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown after a skip or a failed assertion in SetUp as well, and root
        // is then still empty. Without this check the calls below would work on relative paths.
        if (root.empty())
            return;
        // Deleting entries from a folder needs write permission on it, so the permission comes
        // back before the tree is removed.
        fs::permissions(work / "read-only", fs::perms::owner_all);
        fs::remove_all(root);
    }

    // Only an argument that equals one of the names exactly is replaced; options and texts such as
    // "MAINMix=0.5" pass through unchanged. "@below-a-file" treats in.wav as if it were a folder,
    // which makes the system answer "Not a directory".
    std::string path(const std::string& arg) const
    {
        const std::map<std::string, fs::path> paths = {
            {"@in", work / "in" / GetParam().input},
            {"@out", work / "out" / "render.wav"},
            {"@missing", work / "in" / "missing.wav"},
            {"@below-a-file", work / "in" / "in.wav" / "x.wav"},
            {"@locked", work / "in" / "locked.wav"},
            {"@folder", work / "in"},
            {"@text", work / "in" / "notes.wav"},
            {"@no-folder", work / "out" / "missing" / "render.wav"},
            {"@read-only", work / "read-only" / "render.wav"},
            {"@no-plugin", work / "in" / "none.vst3"},
        };
        const auto found = paths.find(arg);
        return found == paths.end() ? arg : found->second.string();
    }

    std::vector<std::string> commandLine() const
    {
        const auto& c = GetParam();
        std::vector<std::string> args = {BREVANTO_RENDER, "--plugin",
                                         testhost::builtBundle().getFullPathName().toStdString()};
        // A row with block 512 gets "--block 512 --bpm 132" and one --set for each good setting,
        // so such rows need to list only their files.
        if (c.block > 0)
        {
            args.insert(args.end(), {"--block", std::to_string(c.block), "--bpm", goodTempo});
            for (const auto& [id, text] : goodSettings)
                args.insert(args.end(), {"--set", std::string(id) + "=" + text});
        }
        for (const auto& arg : c.args)
            args.push_back(path(arg));
        return args;
    }

    /// Runs the renderer; with a signal to send, sends it once a new file shows in the output folder.
    Outcome run() const
    {
        const auto& c = GetParam();
        const auto args = commandLine();
        std::vector<char*> argv;
        // argv points into the strings of args, so args has to stay alive and unchanged until the
        // child has called execv. The cast is there because execv takes pointers to non-const
        // characters.
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const auto outPath = root / "stdout.txt", errPath = root / "stderr.txt";
        // O_CLOEXEC closes the original descriptors when the renderer starts. The copies made by
        // dup2 do not inherit that flag, so the child's stdout and stderr stay open.
        const int outFd = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // Filled in before the fork, so that the child only has to pass it on.
        const rlimit limit = {c.fileSizeLimit, c.fileSizeLimit};

        const pid_t pid = ::fork();
        // If execv fails, the child leaves with 127. No row expects that code, so a renderer that
        // cannot be started fails the case.
        if (pid == 0)
        {
            // Only async-signal-safe calls until exec: the child of a threaded process.
            ::dup2(outFd, STDOUT_FILENO);
            ::dup2(errFd, STDERR_FILENO);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // A signal that the parent ignores stays ignored across exec. The default action is
            // restored so that SIGINT and SIGTERM reach the renderer even when the test was
            // started with them ignored.
            struct sigaction byDefault = {};
            byDefault.sa_handler = SIG_DFL;
            ::sigaction(SIGINT, &byDefault, nullptr);
            ::sigaction(SIGTERM, &byDefault, nullptr);
            // The mask of blocked signals also survives exec; an inherited block would hold back
            // the signal that the interrupted cases send.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(outFd);
        ::close(errFd);

        Outcome outcome;
        if (c.exitCode < 0)
        {
            const auto before = entryCount(work / "out");
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            // With WNOHANG, waitpid returns 0 while the child still runs. If the renderer ends by
            // itself, its status is stored, the loop stops, and sawTheRenderBegin stays false. The
            // deadline keeps a child that never creates a file from holding the loop for ever.
            while (::waitpid(pid, &outcome.status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
            {
                // render.wav already exists in these cases, so a rise in the count means a further
                // file beside it and not the old one being rewritten.
                if (entryCount(work / "out") > before)
                {
                    outcome.sawTheRenderBegin = true;
                    ::kill(pid, -c.exitCode);
                    break;
                }
                // A short pause keeps the delay between the new file and the signal small, so that
                // the signal arrives before the render is done.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        // A child that the loop above has already collected must not be waited for again; its
        // status is in the outcome.
        if (c.exitCode >= 0 || outcome.sawTheRenderBegin)
            ::waitpid(pid, &outcome.status, 0);
        const auto read = [](const fs::path& p)
        {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        outcome.out = read(outPath);
        // Only the error output is filtered; the standard output is compared as it came.
        outcome.err = withoutFrameworkDebugLines(read(errPath));
        return outcome;
    }

    /// The case's input through the test host in memory, at the case's block size, with the good settings.
    Wav renderInMemory() const
    {
        const auto& c = GetParam();
        auto input = readWav(work / "in" / c.input);
        // EXPECT and an early return stand here because GoogleTest's ASSERT macros work only in
        // functions that return void.
        EXPECT_NE(input.reader, nullptr);
        if (input.reader == nullptr)
            return input;
        const double rate = input.reader->sampleRate;
        juce::String error;
        // The instance is created for the same rate and block size that BlockRenderer gets below.
        auto plugin = testhost::load(testhost::builtBundle(), rate, c.block, error);
        EXPECT_NE(plugin, nullptr) << error;
        if (plugin == nullptr)
            return input;
        for (const auto& [id, text] : goodSettings)
        {
            auto* p = testhost::findParameter(*plugin, id);
            EXPECT_NE(p, nullptr) << id;
            // getValueForText turns the text into the parameter's 0..1 value, which is what
            // setValueNotifyingHost takes.
            if (p != nullptr)
                p->setValueNotifyingHost(p->getValueForText(text));
        }
        testhost::BlockRenderer renderer(*plugin, rate, c.block, input.audio.getNumChannels(), std::stod(goodTempo));
        // Works in place, so the Wav returned holds the rendered audio next to the reader of the
        // original input. The test takes the expected sample rate from that reader.
        renderer.processAll(input.audio);
        return input;
    }
};

TEST_P(RenderCommand, AnswersAsItsRowSays)
{
    const auto& c = GetParam();
    // Taken after SetUp and before the run, so any difference in the second snapshot comes from
    // the renderer.
    const auto before = snapshot(work);
    const auto outcome = run();
    const auto after = snapshot(work);

    if (c.exitCode < 0)
    {
        // Checked before the status: a render that ended early was never sent a signal, and a
        // later check would report a misleading reason.
        ASSERT_TRUE(outcome.sawTheRenderBegin) << "the render ended before it could be interrupted";
        ASSERT_TRUE(WIFSIGNALED(outcome.status))
            << "exited with " << WEXITSTATUS(outcome.status) << ": " << outcome.err;
        EXPECT_EQ(WTERMSIG(outcome.status), -c.exitCode);
    }
    else
    {
        ASSERT_TRUE(WIFEXITED(outcome.status)) << "ended by signal " << WTERMSIG(outcome.status) << ": " << outcome.err;
        EXPECT_EQ(WEXITSTATUS(outcome.status), c.exitCode) << outcome.err;
    }

    if (c.exitCode > 0)
    {
        // One line, and for a bad command line the usage after it.
        const auto lineEnd = outcome.err.find('\n');
        // This has to be an ASSERT: without a newline, lineEnd + 1 wraps round to 0 and the rest
        // would be the whole text.
        ASSERT_NE(lineEnd, std::string::npos) << outcome.err;
        const auto line = outcome.err.substr(0, lineEnd);
        const auto rest = outcome.err.substr(lineEnd + 1);
        EXPECT_EQ(line.rfind("brevanto-render: ", 0), 0u) << line;
        for (const auto& word : c.words)
            EXPECT_NE(line.find(word), std::string::npos) << "'" << word << "' is not in: " << line;
        if (c.exitCode == 2)
            EXPECT_EQ(rest.rfind("usage: brevanto-render", 0), 0u) << rest;
        else
            EXPECT_EQ(rest, "");
        EXPECT_EQ(outcome.out, "");
    }

    // Takes in the interrupted runs as well as the failed ones. The snapshots hold the bytes of
    // readable files, so an earlier render must survive unchanged.
    if (c.exitCode != 0)
    {
        // Nothing written, nothing removed, nothing left behind.
        EXPECT_EQ(after, before);
        return;
    }

    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out.rfind("rendered ", 0), 0u) << outcome.out;
    // The output is taken out of both maps, since its content is meant to change and in one case
    // it did not exist before. Erasing a missing key does nothing.
    auto replaced = before;
    replaced.erase("out/render.wav");
    auto written = after;
    written.erase("out/render.wav");
    EXPECT_EQ(written, replaced); // no temporary file stays beside the output

    const auto memory = renderInMemory();
    const auto file = readWav(work / "out" / "render.wav");
    ASSERT_NE(memory.reader, nullptr);
    ASSERT_NE(file.reader, nullptr);
    EXPECT_TRUE(file.reader->usesFloatingPointData);
    // The output is expected as 32-bit float for every input format, which lets the samples be
    // stored without rounding them to integers.
    EXPECT_EQ(file.reader->bitsPerSample, 32u);
    EXPECT_EQ(file.reader->sampleRate, memory.reader->sampleRate);
    const auto& rendered = file.audio;
    const auto& expected = memory.audio;
    // The sizes have to match before the loops below, which read both buffers with one set of
    // indices.
    ASSERT_EQ(rendered.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ(rendered.getNumSamples(), expected.getNumSamples());
    for (int ch = 0; ch < expected.getNumChannels(); ++ch)
    {
        SCOPED_TRACE(ch);
        const float* a = rendered.getReadPointer(ch);
        const float* b = expected.getReadPointer(ch);
        int differing = 0, first = -1;
        // Comparing bytes tells 0.0 from -0.0 and accepts a NaN with the same bits, where == would
        // do neither. The counter moves on only for samples that differ, so first keeps the
        // earliest one while the count goes on to the end.
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (std::memcmp(a + i, b + i, sizeof(float)) != 0 && differing++ == 0)
                first = i;
        EXPECT_EQ(differing, 0) << "first at sample " << first;
    }
}

// The case names become part of the test names, so each has to be unique and may use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RenderCommand, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace
