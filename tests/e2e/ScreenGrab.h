#pragma once

#include <juce_graphics/juce_graphics.h>

// The pixels of the X screen, through a display connection of our own: a hosted editor draws into
// an embedded window of the plug-in, which the framework's snapshots of the host side do not see.
namespace screengrab
{
/// Empty when the screen cannot show the area in true colour (too small, or not 24/32 bits deep).
juce::String whyUnusable(juce::Rectangle<int> screenArea);

/// The screen's pixels in the area (opaque), or an invalid image.
juce::Image grab(juce::Rectangle<int> screenArea);
} // namespace screengrab
