#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

// What brevanto-render's command line asks for, checked as far as it can be without opening the
// files or loading the plug-in.
struct RenderOptions
{
    /// Memory grows with the block, never with the file: the renderer's block, the framework's
    /// host buffers and the plug-in side's are all this long. 65536 samples (1.4 s at 48 kHz) is
    /// far beyond the blocks hosts play in and keeps each of those buffers within a megabyte.
    static constexpr int maxBlockSize = 65536;

    /// The highest tempo the processor takes from a host (plugin/processor/TempoSync.cpp: 44100 x 60
    /// over the 8 cycles a beat of "1/32"); at or below 0, above this, or not a number, it ignores
    /// the tempo, so --bpm takes what the processor would use and nothing else.
    static constexpr double maxBpm = 330750.0;

    juce::File bundle;
    int blockSize = 512;
    std::optional<double> bpm;
    std::vector<std::pair<juce::String, juce::String>> settings; ///< ID and text, in command-line order
    juce::File input;
    juce::File output;

    /// Reads the arguments (without the program name); on a bad command line, error says why in one line.
    static RenderOptions parse(const juce::StringArray& args, juce::String& error);

    /// The usage text, several lines.
    static juce::String usage();
};
