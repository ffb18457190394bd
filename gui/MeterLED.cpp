#include "MeterLED.h"

namespace quilva::gui
{
MeterLED::MeterLED() = default;

MeterLED::~MeterLED() = default;

void MeterLED::paint(juce::Graphics& g)
{
    const auto W = (float)getWidth();
    const auto H = (float)getHeight();
    const float k = ringThickness;

    g.setColour(ringColour);
    g.fillEllipse(0.0f, 0.0f, W, H);

    g.setColour(offColour);
    g.fillEllipse(k / 2.0f, k / 2.0f, W - k, H - k);

    // Always drawn, also fully transparent at level 0, so the inner disc blends from off to on.
    // Clamped first: the alpha for levels outside 0..1 is that of the nearer end.
    g.setColour(onColour.withAlpha(juce::jlimit(0.0f, 1.0f, level)));
    g.fillEllipse(k / 2.0f, k / 2.0f, W - k, H - k);
}
} // namespace quilva::gui
