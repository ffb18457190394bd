/*
 * Turns the argument list into a RenderOptions in one pass from left to right, stopping at the
 * first error. Options take the argument after them as their value and everything else is
 * collected as a file name. The two file names are counted and resolved only after the loop, so
 * options may stand before, between or after them.
 */
#include "RenderOptions.h"

#include "PlainNumber.h"

// The caller must pass an empty error, since the loop runs only while it is empty, and must check
// it before using the result: on failure the options come back partly filled.
RenderOptions RenderOptions::parse(const juce::StringArray& args, juce::String& error)
{
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    RenderOptions options;
    options.bundle = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".vst3/Brevanto.vst3");
    juce::StringArray files;

    for (int i = 0; i < args.size() && error.isEmpty(); ++i)
    {
        const auto& arg = args[i];
        // Only a double dash marks an option, so "-5" would count as a file name.
        if (!arg.startsWith("--"))
        {
            files.add(arg);
            continue;
        }
        // Checked before the value is looked for, so an unknown option in last place is reported
        // as unknown, not as lacking a value.
        if (arg != "--plugin" && arg != "--block" && arg != "--bpm" && arg != "--set")
        {
            error = "unknown option " + arg;
            break;
        }
        if (i + 1 == args.size())
        {
            error = arg + " needs a value";
            break;
        }
        // Advancing i consumes the value, whatever it looks like: even one that starts with "--"
        // is not read as an option.
        const auto& value = args[++i];

        if (arg == "--plugin")
            options.bundle = cwd.getChildFile(value);
        else if (arg == "--block")
        {
            const auto n = plainNumber::whole(value);
            // The range is checked on the long long, so the cast to int cannot lose digits.
            if (n && *n >= 1 && *n <= maxBlockSize)
                options.blockSize = static_cast<int>(*n);
            else
                error = "--block: '" + value + "' is not a whole number from 1 to " + juce::String(maxBlockSize);
        }
        else if (arg == "--bpm")
        {
            const auto x = plainNumber::real(value);
            if (x && *x > 0.0 && *x <= maxBpm)
                options.bpm = *x;
            else
                error = "--bpm: '" + value + "' is not a tempo the plug-in takes: a number above 0 and at most " +
                        juce::String(maxBpm, 0);
        }
        else
        {
            // Split at the first "=" only: "A=b=c" gives the ID "A" and the text "b=c". An empty
            // ID is refused; an empty text passes here and is left for the parameter to judge.
            const auto id = value.upToFirstOccurrenceOf("=", false, false);
            if (!value.contains("=") || id.isEmpty())
                error = "--set: '" + value + "' is not ID=TEXT";
            else
                options.settings.emplace_back(id, value.fromFirstOccurrenceOf("=", false, false));
        }
    }

    if (error.isEmpty() && files.size() != 2)
        error = "expected an input and an output file, not " + juce::String(files.size()) +
                (files.size() == 1 ? " file" : " files");
    if (error.isEmpty())
    {
        // Relative names are resolved against the working directory; getChildFile takes an
        // absolute path as it is.
        options.input = cwd.getChildFile(files[0]);
        options.output = cwd.getChildFile(files[1]);
    }
    return options;
}

juce::String RenderOptions::usage()
{
    return "usage: brevanto-render [options] input.wav output.wav\n"
           "  --plugin PATH   VST3 bundle to load (default ~/.vst3/Brevanto.vst3)\n"
           "  --block N       host block size in samples, 1 to " +
           juce::String(maxBlockSize) +
           " (default 512)\n"
           "  --bpm X         host tempo, above 0 and at most " +
           juce::String(maxBpm, 0) +
           "; the transport plays from song position 0\n"
           "  --set ID=TEXT   parameter by ID, as a text it takes (\"0.8\", \"1/8\", \"24 dB/oct\", \"On\")\n"
           "Reads a mono or stereo WAV file and writes 32-bit float WAV at its rate; an existing output\n"
           "file is replaced only by a complete render.\n"
           "Exit status: 0 rendered; 2 the command line is wrong (an option, a value, a parameter ID or\n"
           "text), with this usage; 1 a file or the plug-in cannot be used.\n";
}
