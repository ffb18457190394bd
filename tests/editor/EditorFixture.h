#pragma once

#include "MessagePump.h"
#include "SettingsSandbox.h"
#include "editor/WrappedBrevantoAudioProcessorEditor.h"
#include "processor/BrevantoAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>

// A processor with its editor, created as the framework creates it; on the desktop when a test
// needs real mouse events.
class EditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!sandbox::editorsMayOpen())
            GTEST_SKIP() << "an editor would write the machine's real all-users settings file: "
                         << sandbox::whyNotIsolated();
        sandbox::clear();
    }

    void TearDown() override
    {
        closeEditor();
        processor.reset();
        sandbox::clear();
    }

    WrappedBrevantoAudioProcessorEditor& openEditor()
    {
        closeEditor();
        editor = dynamic_cast<WrappedBrevantoAudioProcessorEditor*>(processor->createEditorIfNeeded());
        EXPECT_NE(editor, nullptr);
        return *editor;
    }

    void closeEditor()
    {
        if (editor == nullptr)
            return;
        if (editor->isOnDesktop())
            editor->removeFromDesktop();
        processor->editorBeingDeleted(editor);
        delete editor;
        editor = nullptr;
    }

    BrevantoComponent& content() { return editor->content; }

    juce::RangedAudioParameter& parameter(const char* id) { return *processor->apvts.getParameter(id); }

    void setParameter(const char* id, float normalised) { parameter(id).setValueNotifyingHost(normalised); }

    /// Puts the editor on the desktop, so the framework's own mouse entry points reach it.
    bool putOnDesktop()
    {
        // Away from the corner where the hosted-editor tests put their windows.
        editor->setTopLeftPosition(1400, 800);
        editor->setVisible(true);
        editor->addToDesktop(0);
        return editor->getPeer() != nullptr;
    }

    /// A mouse event through the window's peer, as the windowing system delivers it: the
    /// framework does the hit testing and the enter/exit, down, drag and up calls itself.
    void mouseAt(juce::Point<float> editorPoint, bool buttonDown)
    {
        const auto mods = buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys::noModifiers;
        editor->getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, editorPoint,
                                            juce::ModifierKeys(mods), juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, ++eventTime);
    }

    /// The editor point that shows the given point of the 1024 x 432 content.
    juce::Point<float> inEditor(juce::Point<float> contentPoint)
    {
        return editor->getLocalPoint(&editor->content, contentPoint);
    }

    /// A click at a content point: move there, press, release.
    void click(juce::Point<float> contentPoint)
    {
        const auto p = inEditor(contentPoint);
        mouseAt(p, false);
        mouseAt(p, true);
        mouseAt(p, false);
        // Far from the last click, so the next one is no double click.
        eventTime += 2000;
    }

    /// Presses at a content point and drags by the given distance; the button stays down.
    void pressAndDrag(juce::Point<float> contentPoint, juce::Point<float> by)
    {
        mouseAt(inEditor(contentPoint), false);
        mouseAt(inEditor(contentPoint), true);
        for (int i = 1; i <= 10; ++i)
            mouseAt(inEditor(contentPoint + by * (static_cast<float>(i) / 10.0f)), true);
    }

    void release(juce::Point<float> contentPoint)
    {
        mouseAt(inEditor(contentPoint), false);
        eventTime += 2000;
    }

    std::unique_ptr<BrevantoAudioProcessor> processor = std::make_unique<BrevantoAudioProcessor>();
    WrappedBrevantoAudioProcessorEditor* editor = nullptr;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};
