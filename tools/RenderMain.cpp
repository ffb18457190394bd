// brevanto-render: runs a WAV file through the VST3 plug-in as a host would, block by block, from
// the input file to the output file, so that memory does not grow with the file.

#include "BlockRenderer.h"
#include "ParameterText.h"
#include "PluginHost.h"
#include "RenderOptions.h"
#include "StagedOutputFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

// After the framework's audio formats, which its WAV writer needs.
#include "FrameworkCompat.h"

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
constexpr int readBufferSize = 1 << 16;

// For mistakes in what was typed, including parameter IDs and texts that can be judged only once
// the plug-in is loaded; hence the usage text and a status of its own.
int badCommandLine(const juce::String& message)
{
    std::cerr << "brevanto-render: " << message << "\n" << RenderOptions::usage();
    return 2;
}

int fail(const juce::String& message)
{
    std::cerr << "brevanto-render: " << message << "\n";
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(juce::String::fromUTF8(argv[i]));
    juce::String error;
    const auto options = RenderOptions::parse(args, error);
    if (error.isNotEmpty())
        return badCommandLine(error);

    // Declared before the plug-in and the renderer, so it is destroyed after them.
    juce::ScopedJuceInitialiser_GUI framework;
    const auto inPath = options.input.getFullPathName();
    const auto outPath = options.output.getFullPathName();

    if (options.input.isDirectory())
        return fail("cannot read " + inPath + ": it is a folder");
    auto file = std::make_unique<juce::FileInputStream>(options.input);
    if (file->failedToOpen())
        return fail("cannot read " + inPath + ": " + file->getStatus().getErrorMessage());
    // Ownership of the file stream passes to the buffered stream and from there to the reader.
    // This plain pointer is kept to ask for read errors later and is valid only while the reader
    // lives.
    const auto* source = file.get();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new juce::BufferedInputStream(file.release(), readBufferSize, true), true));
    if (reader == nullptr)
        return fail("cannot read " + inPath + " as WAV");
    const int channels = static_cast<int>(reader->numChannels);
    if (channels != 1 && channels != 2)
        return fail("only mono and stereo files are supported");
    const double rate = reader->sampleRate;
    const juce::int64 length = reader->lengthInSamples;

    // Asked before the plug-in is loaded, so an unusable target is reported without that work.
    if (const auto problem = StagedOutputFile::targetProblem(options.output); problem.isNotEmpty())
        return fail("cannot write " + outPath + ": " + problem);

    auto plugin = testhost::load(options.bundle, rate, options.blockSize, error);
    if (plugin == nullptr)
        return fail(error);

    // Every text is judged before any is set.
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> values;
    for (const auto& [id, text] : options.settings)
    {
        auto* param = testhost::findParameter(*plugin, id);
        if (param == nullptr)
            return badCommandLine("--set: no parameter with ID " + id + "; the IDs are " +
                                  testhost::parameterIds(*plugin).joinIntoString(", "));
        const auto value = parameterText::valueFor(*param, id, text, error);
        if (!value)
            return badCommandLine(error);
        values.emplace_back(param, *value);
    }
    // A bad text in the third --set therefore leaves the first two unapplied. Values go in
    // command-line order, so when an ID is given twice the later one stands.
    for (const auto& [param, value] : values)
        param->setValueNotifyingHost(value);

    testhost::BlockRenderer renderer(*plugin, rate, options.blockSize, channels, options.bpm);
    if (!renderer.acceptsChannels())
        return fail("the plug-in refused a " + juce::String(channels) + "-channel layout");

    // The writer owns the stream; output stays valid while the writer lives.
    auto* output = new StagedOutputFile(options.output);
    // Owns the output until the writer takes it over, so the early returns in between still delete
    // it.
    std::unique_ptr<juce::OutputStream> stream(output);
    if (output->failed())
        return fail("cannot write " + outPath + ": " + output->error());
    // Takes the stream only on success; otherwise it stays with the local pointer and is deleted
    // on return.
    auto writer = compat::createFloatWavWriter(stream, rate, channels);
    if (writer == nullptr)
        return fail("cannot write " + outPath + ": no WAV writer for " + juce::String(channels) + " channels at " +
                    juce::String(rate) + " Hz");

    juce::AudioBuffer<float> block(channels, options.blockSize);
    // With 1300 samples and a block size of 512 the passes are 512, 512 and 276 samples. An empty
    // input skips the loop and still commits a file without samples.
    for (juce::int64 pos = 0; pos < length; pos += options.blockSize)
    {
        // The minimum is taken in 64 bits; only the result, at most the block size, is narrowed to
        // int.
        const int n = static_cast<int>(std::min<juce::int64>(options.blockSize, length - pos));
        // The last argument avoids reallocation: a short last block reuses the memory of the
        // full-sized one.
        block.setSize(channels, n, false, false, true);
        // The two flags choose the left and right source channels; the right one is read only for
        // stereo.
        reader->read(&block, 0, n, pos, true, channels > 1);
        // Read errors are recorded in the file stream beneath the buffer and the reader, so its
        // status is checked before the block is processed or written.
        if (source->getStatus().failed())
            return fail("cannot read " + inPath + ": " + source->getStatus().getErrorMessage());
        renderer.process(block);
        if (!writer->writeFromAudioSampleBuffer(block, 0, n))
            return fail("cannot write " + outPath + ": " + output->error());
    }
    // The order matters: flush brings the WAV header up to date with the length written, and only
    // then may the file be committed. If flush fails, commit is not attempted, and every earlier
    // return also leaves without it.
    if (!writer->flush() || !output->commit())
        return fail("cannot write " + outPath + ": " + output->error());
    // Destroys the stream as well, so output must not be used from here on.
    writer.reset();

    std::cout << "rendered " << length << " samples at " << rate << " Hz through " << options.bundle.getFullPathName()
              << "\n";
    return 0;
}
