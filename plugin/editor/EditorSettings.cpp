/*
 * Supplies the properties-file options for the editor's stored scale and screens the value read
 * back before it becomes a window size.
 */
#include "editor/EditorSettings.h"

#include "processor/PluginIdentity.h"

#include <limits>

namespace EditorSettings
{
juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Brevanto";
    o.filenameSuffix = "quilvasettings";
    o.folderName = {};
    o.osxLibrarySubFolder = juce::String("Application Support/") + PluginIdentity::vendor + "/" + "Brevanto";
    o.commonToAllUsers = true;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    // Each change restarts this delay, so a resize drag ends in one write rather than many.
    o.millisecondsBeforeSaving = 3000;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.processLock = nullptr;
    return o;
}

double usableScale(double stored)
{
    // Written so that NaN fails both comparisons.
    constexpr double largest = static_cast<double>(std::numeric_limits<int>::max()) / 1024.0;
    // Zero, -2 or NaN gives 1.0, while 5.0 passes unchanged.
    return (stored > 0.0 && stored <= largest) ? stored : defaultScale;
}
} // namespace EditorSettings
