/*
 * Scans a VST3 bundle for its classes, creates an instance of the first one and prepares it for a
 * rate, a block size and a bus layout. load depends on describe, so the bundle is scanned again on
 * each load. The parameter functions work on an instance that is already loaded: they hash an ID
 * text as the framework's client does and compare the result with the number the hosted side
 * reports.
 */
#include "PluginHost.h"

#include "processor/ParameterIds.h"

namespace testhost
{
juce::File builtBundle()
{
    return juce::File(BREVANTO_VST3_BUNDLE);
}

juce::PluginDescription describe(const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    return found.isEmpty() ? juce::PluginDescription{} : *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> load(const juce::File& bundle, double sampleRate, int blockSize,
                                                juce::String& error)
{
    const auto description = describe(bundle);
    // describe returns an empty description when the scan finds nothing, so the reason has to be
    // set here; past this point the framework fills in error.
    if (description.name.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }
    juce::VST3PluginFormat format;
    return format.createInstanceFromDescription(description, sampleRate, blockSize, error);
}

namespace
{
// The framework's VST3 client derives each parameter's VST3 ID from its ID text, and the host
// side exposes that number as the parameter ID.
juce::String vst3IdOf(const juce::String& id)
{
    // The mask clears the sign bit, so the number is never negative: a hash of -1 becomes
    // 2147483647.
    return juce::String(static_cast<juce::int32>(id.hashCode()) & 0x7fffffff);
}
} // namespace

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto vstId = vst3IdOf(id);
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p))
            if (hosted->getParameterID() == vstId || hosted->getParameterID() == id)
                return p;
    return nullptr;
}

juce::StringArray parameterIds(juce::AudioPluginInstance& plugin)
{
    juce::StringArray ids;
    for (auto* p : plugin.getParameters())
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p);
        if (hosted == nullptr)
            continue;
        const auto vstId = hosted->getParameterID();
        // Stays the VST3 ID unless one of the known ID texts hashes to the same number.
        juce::String id = vstId;
        for (const char* known : ParameterIds::all)
            if (vst3IdOf(known) == vstId)
                id = known;
        ids.add(id);
    }
    return ids;
}

void activate(juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels)
{
    // VST3 lets bus arrangements change only while the component is inactive, so the release comes
    // before the new layout.
    plugin.releaseResources();
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    plugin.setBusesLayout(layout);
    plugin.setRateAndBufferSizeDetails(sampleRate, blockSize);
    plugin.prepareToPlay(sampleRate, blockSize);
}
} // namespace testhost
