#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quilva::gui
{
/** A round lamp: a coloured ring around an inner disc whose lit colour shows with the level's opacity. */
class MeterLED : public juce::Component
{
public:
    MeterLED();
    ~MeterLED() override;

    void paint(juce::Graphics&) override;

    /** Colour of the inner disc when unlit. */
    juce::Colour offColour;
    /** Lit colour of the inner disc; its own alpha is replaced by the level. */
    juce::Colour onColour;
    /** Colour of the outer disc, which shows as the ring. */
    juce::Colour ringColour;
    /** The inner disc lies half of this inside the lamp's edge. */
    float ringThickness = 0.0f;
    /** Brightness from 0 to 1; values outside count as the nearer end. The owner repaints after a change. */
    float level = 0.0f;
};
} // namespace quilva::gui
