#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The editor keeps its scale in a small settings file that every instance on the machine shares,
// so a new editor opens at the size the user left.
namespace EditorSettings
{
/// The one entry the editor stores: window width / 1024.
inline constexpr const char* scaleKey = "scaleFactor";
inline constexpr double defaultScale = 1.0;

/// Name, place and saving of the settings file (all users first, the framework falls back to the
/// per-user file when that one cannot be written).
juce::PropertiesFile::Options options();

/// The scale an editor opens at for a stored value. Only a hand-edited file holds a value that is
/// not a positive number, or one so large that the window size would not fit an int; those give
/// the default. Every other value is used as it stands, beyond the resize limits too.
double usableScale(double stored);
} // namespace EditorSettings
