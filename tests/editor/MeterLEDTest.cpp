/*
 * Checks the lamp by recording what it draws and comparing fills instead of pixels. The Lamp
 * fixture sets the colours and a size of 15 by 15, and LampAlpha builds on it to run one test over
 * a table of levels. The tests rely on the order of the fills, with the lit disc third.
 */
#include "DrawingRecorder.h"
#include "PointerRig.h"

#include "gui/MeterLED.h"

#include <gtest/gtest.h>

namespace
{
using quilva::gui::MeterLED;

const juce::Colour ring{0xFFFF7C7Cu};
const juce::Colour off{0xFF323232u};
const juce::Colour on{0xFFFF4A51u};

struct Lamp : ::testing::Test
{
    Lamp()
    {
        lamp.ringColour = ring;
        lamp.offColour = off;
        lamp.onColour = on;
        lamp.ringThickness = 5.0f;
        lamp.setSize(15, 15);
    }
    MeterLED lamp;
};

TEST_F(Lamp, RingThenUnlitThenLitDisc)
{
    lamp.level = 0.5f;
    // Level 0.5 gives 0.5 * 255 = 127.5, rounded to 128. The disc is inset by half the ring
    // thickness, 2.5, which leaves 15 - 2 * 2.5 = 10.
    const auto expected = fillsOf(recordDrawing({0, 0, 15, 15},
                                                [](juce::Graphics& g)
                                                {
                                                    g.setColour(ring);
                                                    g.fillEllipse(0, 0, 15, 15);
                                                    g.setColour(off);
                                                    g.fillEllipse(2.5f, 2.5f, 10, 10);
                                                    g.setColour(on.withAlpha((juce::uint8)128));
                                                    g.fillEllipse(2.5f, 2.5f, 10, 10);
                                                }));
    EXPECT_TRUE(sameDrawing(fillsOf(recordComponent(lamp)), expected));
}

// Levels outside 0 to 1 are expected to clamp: 1.7 would otherwise give 433.5, more than an 8-bit
// alpha holds.
struct AlphaCase
{
    float level;
    juce::uint8 alpha;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AlphaCase.
void PrintTo(const AlphaCase& c, std::ostream* os)
{
    *os << "level " << c.level;
}

class LampAlpha : public Lamp, public ::testing::WithParamInterface<AlphaCase>
{
};

TEST_P(LampAlpha, LevelBecomesTheLitAlpha)
{
    const auto [level, alpha] = GetParam();
    // Whatever alpha the owner gives the lit colour is replaced.
    lamp.onColour = on.withAlpha((juce::uint8)0x40);
    lamp.level = level;
    const auto drawn = fillsOf(recordComponent(lamp));
    // Ends the test if a fill is missing, because the lines below index drawn[2].
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].colour.getAlpha(), alpha);
    EXPECT_EQ(drawn[2].colour.withAlpha((juce::uint8)0xFF), on);
}

// 0.1 and 0.5 land on halves (25.5, 127.5), which round to even.
INSTANTIATE_TEST_SUITE_P(Levels, LampAlpha,
                         ::testing::Values(AlphaCase{0.0f, 0}, AlphaCase{0.002f, 1}, AlphaCase{0.1f, 26},
                                           AlphaCase{0.25f, 64}, AlphaCase{0.5f, 128}, AlphaCase{0.75f, 191},
                                           AlphaCase{1.0f, 255}, AlphaCase{-0.5f, 0}, AlphaCase{-1.0e9f, 0},
                                           AlphaCase{1.7f, 255}, AlphaCase{1.0e9f, 255}));

TEST(LampTest, DrawsNothingVisibleBeforeItIsSetUp)
{
    // A local lamp, because the fixture would already have set the colours.
    MeterLED lamp;
    lamp.setSize(15, 15);
    const auto drawn = fillsOf(recordComponent(lamp));
    EXPECT_EQ(drawn.size(), 3u);
    for (auto& op : drawn)
        EXPECT_TRUE(op.colour.isTransparent()) << describe(op);
}
} // namespace
