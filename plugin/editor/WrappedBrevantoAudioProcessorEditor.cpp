#include "editor/WrappedBrevantoAudioProcessorEditor.h"

#include "editor/EditorSettings.h"
#include "processor/BrevantoAudioProcessor.h"

WrappedBrevantoAudioProcessorEditor::WrappedBrevantoAudioProcessorEditor(BrevantoAudioProcessor& owner)
    : juce::AudioProcessorEditor(owner), content(owner)
{
    addAndMakeVisible(content);
    settings.setStorageParameters(EditorSettings::options());

    auto* limits = getConstrainer();
    limits->setFixedAspectRatio(1024.0 / 432.0);
    limits->setSizeLimits(512, 216, 1024, 432);
    setResizable(true, true);

    // The first call with true probes whether the all-users file can be written; from then on
    // this store reads and writes the file that probe chose.
    double scale = EditorSettings::defaultScale;
    if (auto* store = settings.getCommonSettings(true))
        scale = store->getDoubleValue(EditorSettings::scaleKey, EditorSettings::defaultScale);
    scale = EditorSettings::usableScale(scale);

    // The limits bind only later resizing; the stored size is applied as read.
    setSize(static_cast<int>(scale * 1024.0), static_cast<int>(scale * 432.0));
}

// The settings store goes first (saving what is pending), then the content.
WrappedBrevantoAudioProcessorEditor::~WrappedBrevantoAudioProcessorEditor() = default;

void WrappedBrevantoAudioProcessorEditor::resized()
{
    // Every width divided by 1024 is exact in single precision; the height does not enter.
    const float scale = static_cast<float>(getWidth()) * 0.0009765625f;

    if (auto* store = settings.getCommonSettings(true))
        store->setValue(EditorSettings::scaleKey, static_cast<double>(scale));

    content.setTransform(juce::AffineTransform::scale(scale));
    content.setBounds(0, 0, designWidth, designHeight);
}
