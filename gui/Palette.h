#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's colours; the owners of the looks and lamps set theirs from these.
namespace quilva::gui::palette
{
/** The accent of the artwork and the controls. */
inline const juce::Colour accent{0xFFFF7C7Cu};
/** The unlit inner disc of a meter lamp. */
inline const juce::Colour darkGrey{0xFF323232u};
/** The lit inner disc of a meter lamp. */
inline const juce::Colour red{0xFFFF4A51u};
/** Drawn over a control while it is hovered (or held, for knobs and faders). */
inline const juce::Colour hoverHighlight{0x33FFFFFFu};
} // namespace quilva::gui::palette
