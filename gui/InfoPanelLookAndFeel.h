#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quilva::gui
{
/** Draws labels like the framework does, but as one plain line that is never squeezed or ellipsised. */
class InfoPanelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    InfoPanelLookAndFeel();
    ~InfoPanelLookAndFeel() override;

    void drawLabel(juce::Graphics&, juce::Label&) override;
};
} // namespace quilva::gui
