#pragma once

#include "editor/BrevantoComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

class BrevantoAudioProcessor;

/// The window the host shows: the content laid out at 1024 x 432 and scaled as a whole with the
/// window's width, which is remembered in the settings file.
class WrappedBrevantoAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit WrappedBrevantoAudioProcessorEditor(BrevantoAudioProcessor& owner);
    ~WrappedBrevantoAudioProcessorEditor() override;

    void resized() override;

    static constexpr int designWidth = 1024;
    static constexpr int designHeight = 432;

    BrevantoComponent content;
    juce::ApplicationProperties settings;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WrappedBrevantoAudioProcessorEditor)
};
