// brevanto-render: runs a WAV file through the VST3 plug-in as a host would, block by block.

#include "HostPlayHead.h"
#include "PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>
#include <optional>

namespace
{
// Returns exit code 2 for a wrong command line; fail() returns 1 for errors while working.
int usage()
{
    std::cerr << "usage: brevanto-render [options] input.wav output.wav\n"
                 "  --plugin PATH   VST3 bundle to load (default ~/.vst3/Brevanto.vst3)\n"
                 "  --block N       host block size in samples (default 512)\n"
                 "  --bpm X         host tempo; the transport plays from song position 0\n"
                 "  --set ID=TEXT   parameter by ID, as its text (\"0.8\", \"1/8\", \"24 dB/oct\", \"On\")\n";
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
    // Declared first so that it is destroyed last, after the plug-in and everything else that
    // relies on JUCE being initialised.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::File bundle =
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".vst3/Brevanto.vst3");
    int blockSize = 512;
    std::optional<double> bpm;
    juce::StringPairArray settings;
    juce::StringArray files;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        // An option given last without its value matches none of the branches that need one, falls
        // through to the "--" check and prints the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--plugin" && hasValue)
            bundle = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        else if (arg == "--block" && hasValue)
            blockSize = juce::String(argv[++i]).getIntValue();
        else if (arg == "--bpm" && hasValue)
            bpm = juce::String(argv[++i]).getDoubleValue();
        else if (arg == "--set" && hasValue)
        {
            // Taking the value with ++i keeps the loop from reading it as a file name.
            const juce::String pair(argv[++i]);
            if (!pair.contains("="))
                return usage();
            // Splits at the first "=", so the text itself may contain more of them. Giving the
            // same ID again replaces the earlier text.
            settings.set(pair.upToFirstOccurrenceOf("=", false, false), pair.fromFirstOccurrenceOf("=", false, false));
        }
        else if (arg.startsWith("--"))
            return usage();
        else
            files.add(arg);
    }
    // Text that is not a number parses as 0, so a block size like "abc" ends here as well.
    if (files.size() != 2 || blockSize < 1)
        return usage();

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto inFile = cwd.getChildFile(files[0]);
    const auto outFile = cwd.getChildFile(files[1]);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(inFile.createInputStream().release(), true));
    if (reader == nullptr)
        return fail("cannot read " + inFile.getFullPathName() + " as WAV");
    const int channels = static_cast<int>(reader->numChannels);
    if (channels != 1 && channels != 2)
        return fail("only mono and stereo files are supported");
    const double rate = reader->sampleRate;
    const auto length = static_cast<int>(reader->lengthInSamples);

    juce::AudioBuffer<float> audio(channels, length);
    // The last two flags select the left and right channels of the file; the right one is read
    // only for stereo.
    reader->read(&audio, 0, length, 0, true, channels > 1);

    juce::String error;
    auto plugin = testhost::load(bundle, rate, blockSize, error);
    if (plugin == nullptr)
        return fail(error);

    for (const auto& id : settings.getAllKeys())
    {
        auto* param = testhost::findParameter(*plugin, id);
        if (param == nullptr)
            return fail("no parameter with ID " + id);
        // The plug-in's own parser turns the text into the 0 to 1 value the call expects. All
        // settings are made before activate(), so they hold from the first block on.
        param->setValueNotifyingHost(param->getValueForText(settings[id]));
    }

    testhost::HostPlayHead playHead;
    // Without --bpm the transport stays stopped with no tempo or song position, and advance()
    // leaves the sample time at 0.
    if (bpm)
    {
        playHead.bpm = *bpm;
        playHead.ppq = 0.0;
        playHead.playing = true;
    }
    plugin->setPlayHead(&playHead);
    testhost::activate(*plugin, rate, blockSize, channels);
    // A refused layout leaves the instance with its former channel count, which shows here.
    if (plugin->getTotalNumInputChannels() != channels)
        return fail("the plug-in refused a " + juce::String(channels) + "-channel layout");

    juce::AudioBuffer<float> block(channels, blockSize);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < length; pos += blockSize)
    {
        // The last block may be shorter: 1000 samples at block size 512 run as 512 and 488.
        const int n = std::min(blockSize, length - pos);
        // The final true keeps the memory already allocated when the block shrinks.
        block.setSize(channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom(ch, 0, audio, ch, pos, n);
        plugin->processBlock(block, midi);
        // The output replaces the input in audio, so the file written has the length of the one
        // read, with no tail added.
        for (int ch = 0; ch < channels; ++ch)
            audio.copyFrom(ch, pos, block, ch, 0, n);
        playHead.advance(n, rate);
    }
    plugin->releaseResources();
    // Destroyed while playHead, which it points to, still exists.
    plugin.reset();

    // JUCE's file output stream appends to an existing file, so old content has to go first.
    outFile.deleteFile();
    // JUCE writes 32-bit WAV as float, so samples beyond full scale are not clipped.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(outFile.createOutputStream().release(), rate, static_cast<unsigned>(channels), 32, {}, 0));
    if (writer == nullptr || !writer->writeFromAudioSampleBuffer(audio, 0, length))
        return fail("cannot write " + outFile.getFullPathName());

    std::cout << "rendered " << length << " samples at " << rate << " Hz through " << bundle.getFullPathName() << "\n";
    return 0;
}
