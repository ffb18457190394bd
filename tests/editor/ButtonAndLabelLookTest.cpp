/*
 * Checks the button and label looks by comparing recorded drawing operations instead of pixels. A
 * button test gives a small button its look, puts the pointer into a state through PointerRig,
 * records the drawing and compares its fills with the same shapes drawn by hand through
 * expectedDrawing. The label tests instead pick the glyph operations out of a recording and
 * examine their lines, squeeze, order and colour. A look is taken off its button or label before
 * either is destroyed, and after the rig that drives the button has gone out of scope.
 */
#include "DrawingRecorder.h"
#include "PointerRig.h"

#include "gui/FontCompat.h"
#include "gui/InfoPanelLookAndFeel.h"
#include "gui/InvisibleButtonLookAndFeel.h"
#include "gui/LogoButtonLookAndFeel.h"
#include "gui/ToggleButtonLookAndFeel.h"
#include "gui/VButtonLookAndFeel.h"

#include "brevanto_assets.h"

#include <gtest/gtest.h>

namespace
{
using namespace quilva::gui;

// White at alpha 0x33, 51 of 255 or 0.2, the same strength as the logo's hover layer further down.
const juce::Colour highlight{0x33FFFFFFu};
const juce::Colour accent{0xFFFF7C7Cu};

// Reduces the hand-drawn shapes with the same fillsOf as the button's recording, so the two lists
// can be compared. The 200 x 200 area is larger than the buttons tested here, so it cuts nothing
// off.
std::vector<DrawOp> expectedDrawing(const std::function<void(juce::Graphics&)>& paint)
{
    return fillsOf(recordDrawing({0, 0, 200, 200}, paint));
}

// ---- Switch ---------------------------------------------------------------------------------

struct SwitchCase
{
    // Doubles as the ending of the test's name, so it may hold only letters and digits.
    const char* name;
    bool on;
    bool pressed;
    juce::Rectangle<float> disc;
    juce::Rectangle<float> ring;
};

// GoogleTest finds this overload by the type's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwitchLook : public ::testing::TestWithParam<SwitchCase>
{
protected:
    SwitchLook()
    {
        look.colour = accent;
        look.thickness = 2.5f;
        button.setLookAndFeel(&look);
        button.setSize(36, 14);
    }
    ~SwitchLook() override { button.setLookAndFeel(nullptr); }

    // Declared before the button, so the button is destroyed first and never outlives the look it
    // was drawn with.
    ToggleButtonLookAndFeel look;
    juce::ToggleButton button;
};

TEST_P(SwitchLook, DiscAndRingMoveInwardWhilePressed)
{
    const auto& c = GetParam();
    button.setToggleState(c.on, juce::dontSendNotification);
    PointerRig rig(button);
    if (c.pressed)
        rig.press(); // also over the switch, yet no highlight while held

    const auto expected = expectedDrawing(
        [&](juce::Graphics& g)
        {
            g.setColour(accent);
            // The left shape is drawn first in both states: the ring when on, the disc when off. A
            // pressed switch overlaps the two, so the order shows.
            if (c.on)
            {
                g.drawEllipse(c.ring, 2.5f);
                g.fillEllipse(c.disc);
            }
            else
            {
                g.fillEllipse(c.disc);
                g.drawEllipse(c.ring, 2.5f);
            }
        });
    EXPECT_TRUE(sameDrawing(fillsOf(rig.record()), expected));
}

// Pressing moves both shapes 5.25 towards the middle: when off, the disc goes from 0 to 5.25 and
// the ring from 23.25 to 18. The disc then ends at 19.25 and the ring's outer edge begins at
// 16.75, an overlap of 2.5, the ring's thickness. The ring rectangles are inset by 1.25 because
// the line is centred on them.
INSTANTIATE_TEST_SUITE_P(
    States, SwitchLook,
    ::testing::Values(SwitchCase{"OffReleased", false, false, {0, 0, 14, 14}, {23.25f, 1.25f, 11.5f, 11.5f}},
                      SwitchCase{"OffPressed", false, true, {5.25f, 0, 14, 14}, {18, 1.25f, 11.5f, 11.5f}},
                      SwitchCase{"OnReleased", true, false, {22, 0, 14, 14}, {1.25f, 1.25f, 11.5f, 11.5f}},
                      SwitchCase{"OnPressed", true, true, {16.75f, 0, 14, 14}, {6.5f, 1.25f, 11.5f, 11.5f}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SwitchLookTest, HoverFillsTheWholePillOnce)
{
    ToggleButtonLookAndFeel look;
    look.colour = accent;
    look.thickness = 2.5f;
    juce::ToggleButton button;
    button.setLookAndFeel(&look);
    button.setSize(36, 14);
    {
        PointerRig rig(button);
        rig.hover();

        const auto expected = expectedDrawing(
            [&](juce::Graphics& g)
            {
                g.setColour(accent);
                g.fillEllipse(0, 0, 14, 14);
                g.drawEllipse(23.25f, 1.25f, 11.5f, 11.5f, 2.5f);
                // Two end circles and a rectangle from 7 to 29 joined in one path. The highlight
                // is translucent, so three separate fills would come out brighter where the parts
                // overlap.
                juce::Path pill;
                pill.addEllipse(0, 0, 14, 14);
                pill.addEllipse(22, 0, 14, 14);
                pill.addRectangle(7, 0, 22, 14);
                g.setColour(highlight);
                g.fillPath(pill);
            });
        EXPECT_TRUE(sameDrawing(fillsOf(rig.record()), expected));
    }
    button.setLookAndFeel(nullptr);
}

// ---- Chevron --------------------------------------------------------------------------------

struct ChevronCase
{
    const char* name;
    bool pointsUp;
    bool pressed;
    juce::Point<float> a, b, c;
};

void PrintTo(const ChevronCase& c, std::ostream* os)
{
    *os << c.name;
}

// Has no members, since the look takes its direction in the constructor and must be built inside
// the test from the parameter.
class ChevronLook : public ::testing::TestWithParam<ChevronCase>
{
};

juce::Path chevron(juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    // Left open on purpose of the shape: closing it would stroke a triangle rather than a V.
    juce::Path p;
    p.startNewSubPath(a);
    p.lineTo(b);
    p.lineTo(c);
    return p;
}

const juce::PathStrokeType chevronStroke(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

TEST_P(ChevronLook, StrokesThroughItsThreePoints)
{
    const auto& c = GetParam();
    VButtonLookAndFeel look(c.pointsUp);
    look.colour = accent;
    juce::TextButton button;
    button.setLookAndFeel(&look);
    button.setSize(25, 11);
    // The button's own colours play no part.
    button.setColour(juce::TextButton::buttonColourId, juce::Colours::lime);
    button.setColour(juce::TextButton::buttonOnColourId, juce::Colours::lime);
    {
        PointerRig rig(button);
        if (c.pressed)
            rig.press();

        const auto expected = expectedDrawing(
            [&](juce::Graphics& g)
            {
                g.setColour(accent);
                g.strokePath(chevron(c.a, c.b, c.c), chevronStroke);
            });
        EXPECT_TRUE(sameDrawing(fillsOf(rig.record()), expected));
    }
    button.setLookAndFeel(nullptr);
}

// In the 25 x 11 button the points lie 2 inside the edges, so the stroke of 4 just reaches them.
// Pressing moves the points 1.4 inwards, 2 to 3.4 and 9 to 7.6, with the tip staying at x 12.5.
// The downward cases mirror y about 5.5, so each pair of heights adds up to 11.
INSTANTIATE_TEST_SUITE_P(
    States, ChevronLook,
    ::testing::Values(ChevronCase{"UpReleased", true, false, {2, 9}, {12.5f, 2}, {23, 9}},
                      ChevronCase{"UpPressed", true, true, {3.4f, 7.6f}, {12.5f, 3.4f}, {21.6f, 7.6f}},
                      ChevronCase{"DownReleased", false, false, {2, 2}, {12.5f, 9}, {23, 2}},
                      ChevronCase{"DownPressed", false, true, {3.4f, 3.4f}, {12.5f, 7.6f}, {21.6f, 3.4f}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ChevronLookTest, HoverStrokesItAgainInTheHighlight)
{
    VButtonLookAndFeel look(true);
    look.colour = accent;
    juce::TextButton button;
    button.setLookAndFeel(&look);
    button.setSize(25, 11);
    {
        PointerRig rig(button);
        rig.hover();

        const auto expected = expectedDrawing(
            [&](juce::Graphics& g)
            {
                const auto path = chevron({2, 9}, {12.5f, 2}, {23, 9});
                g.setColour(accent);
                g.strokePath(path, chevronStroke);
                g.setColour(highlight);
                g.strokePath(path, chevronStroke);
            });
        EXPECT_TRUE(sameDrawing(fillsOf(rig.record()), expected));
    }
    button.setLookAndFeel(nullptr);
}

// ---- Logo -----------------------------------------------------------------------------------

juce::Path logoShape()
{
    juce::Path p;
    p.addTriangle(1.0f, 18.0f, 11.5f, 1.0f, 22.0f, 18.0f);
    return p;
}

std::unique_ptr<juce::Drawable> logoArtwork(juce::Colour colour)
{
    // A filled path without a stroke, so that drawing one logo image adds a single fill to the
    // recording.
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(logoShape());
    d->setFill(colour);
    return d;
}

enum class LogoState
{
    plain,
    hovered,
    pressed
};

class LogoLook : public ::testing::TestWithParam<LogoState>
{
protected:
    LogoLook()
    {
        look.logo = logoArtwork(accent);
        look.logoHover = logoArtwork(juce::Colours::white);
        button.setLookAndFeel(&look);
        button.setSize(25, 20);
    }
    ~LogoLook() override { button.setLookAndFeel(nullptr); }

    LogoButtonLookAndFeel look;
    juce::TextButton button;
};

TEST_P(LogoLook, ShrinksWhilePressedAndLightensOnHover)
{
    const auto state = GetParam();
    PointerRig rig(button);
    // The plain state falls through both conditions and leaves the pointer where the rig starts
    // it.
    if (state == LogoState::hovered)
        rig.hover();
    if (state == LogoState::pressed)
        rig.press();

    // Scaling about the middle of the 25 x 20 button keeps it centred: the corner at x 1 moves to
    // 12.5 - 0.9 * 11.5 = 2.15.
    const auto shrink = juce::AffineTransform::scale(0.9f, 0.9f, 12.5f, 10.0f);
    const auto expected = expectedDrawing(
        [&](juce::Graphics& g)
        {
            g.setColour(accent);
            g.fillPath(logoShape(), state == LogoState::pressed ? shrink : juce::AffineTransform());
            if (state == LogoState::hovered)
            {
                // The white copy is expected inside a layer at 0.2, not as a colour with that
                // alpha, and only for a hover: a pressed logo shrinks without lightening.
                g.beginTransparencyLayer(0.2f);
                g.setColour(juce::Colours::white);
                g.fillPath(logoShape());
                g.endTransparencyLayer();
            }
        });
    const auto drawn = fillsOf(rig.record());
    EXPECT_TRUE(sameDrawing(drawn, expected, 1.0e-5f));

    if (state == LogoState::pressed)
    {
        // A scale by 0.9 about the button's centre (12.5, 10), offset taken in single precision.
        ASSERT_EQ(drawn.size(), 1u);
        const auto& t = drawn[0].transform;
        EXPECT_FLOAT_EQ(t.mat00, 0.9f);
        EXPECT_FLOAT_EQ(t.mat11, 0.9f);
        EXPECT_FLOAT_EQ(t.mat01, 0.0f);
        EXPECT_FLOAT_EQ(t.mat10, 0.0f);
        EXPECT_FLOAT_EQ(t.mat02, 12.5f * (1.0f - 0.9f));
        EXPECT_FLOAT_EQ(t.mat12, 10.0f * (1.0f - 0.9f));
    }
}

INSTANTIATE_TEST_SUITE_P(States, LogoLook, ::testing::Values(LogoState::plain, LogoState::hovered, LogoState::pressed),
                         [](const auto& testInfo)
                         {
                             return std::string(testInfo.param == LogoState::plain     ? "Plain"
                                                : testInfo.param == LogoState::hovered ? "Hovered"
                                                                                       : "Pressed");
                         });

TEST(LogoLookTest, DrawsNothingWhenEitherImageIsMissing)
{
    // One pass sets only the hover image and the other only the plain one. The pointer hovers in
    // both, the state in which both images would be used.
    for (const bool plainMissing : {true, false})
    {
        LogoButtonLookAndFeel look;
        (plainMissing ? look.logoHover : look.logo) = logoArtwork(accent);
        juce::TextButton button;
        button.setLookAndFeel(&look);
        button.setSize(25, 20);
        {
            PointerRig rig(button);
            rig.hover();
            EXPECT_TRUE(fillsOf(rig.record()).empty());
        }
        button.setLookAndFeel(nullptr);
    }
}

TEST(InvisibleButtonLookTest, DrawsNothingInAnyState)
{
    InvisibleButtonLookAndFeel look;
    juce::TextButton button;
    button.setLookAndFeel(&look);
    button.setSize(40, 30);
    {
        PointerRig rig(button);
        EXPECT_TRUE(fillsOf(rig.record()).empty());
        rig.hover();
        EXPECT_TRUE(fillsOf(rig.record()).empty());
        rig.press();
        EXPECT_TRUE(fillsOf(rig.record()).empty());
    }
    button.setLookAndFeel(nullptr);
}

// The framework's highlighted and down arguments say what its own button state says; the looks
// go by the button's pointer state alone.
TEST(ButtonLooks, IgnoreTheFrameworksHighlightAndDownFlags)
{
    ToggleButtonLookAndFeel switchLook;
    switchLook.colour = accent;
    switchLook.thickness = 2.5f;
    VButtonLookAndFeel chevronLook(true);
    chevronLook.colour = accent;
    LogoButtonLookAndFeel logoLook;
    logoLook.logo = logoArtwork(accent);
    logoLook.logoHover = logoArtwork(juce::Colours::white);

    // These buttons aren't given the looks; the drawing methods are called directly, so the test
    // can pass flags that contradict the pointer state.
    juce::ToggleButton switchButton;
    switchButton.setSize(36, 14);
    juce::TextButton chevronButton, logoButton;
    chevronButton.setSize(25, 11);
    logoButton.setSize(25, 20);

    using Draw = std::function<void(juce::Graphics&, bool highlighted, bool down)>;
    const std::vector<std::pair<juce::Button*, Draw>> looks{
        {&switchButton, [&](juce::Graphics& g, bool highlighted, bool down)
         { switchLook.drawTickBox(g, switchButton, 4, 0, 16, 16, false, true, highlighted, down); }},
        {&chevronButton, [&](juce::Graphics& g, bool highlighted, bool down)
         { chevronLook.drawButtonBackground(g, chevronButton, juce::Colours::lime, highlighted, down); }},
        {&logoButton, [&](juce::Graphics& g, bool highlighted, bool down)
         { logoLook.drawButtonBackground(g, logoButton, juce::Colours::lime, highlighted, down); }}};

    for (auto& [button, draw] : looks)
    {
        // The init capture d = draw is needed because a structured binding can't be captured by a
        // lambda in C++17.
        const auto drawing = [&, d = draw](bool highlighted, bool down)
        {
            std::vector<DrawOp> ops;
            // The lambda fills ops by reference and ops is returned straight afterwards, so the
            // drawing has to be finished when this call comes back.
            PointerRig::offMessageThread(
                [&] {
                    ops = fillsOf(recordDrawing({0, 0, 40, 40}, [&](juce::Graphics& g) { d(g, highlighted, down); }));
                });
            return ops;
        };

        PointerRig rig(*button);
        const auto plain = drawing(false, false);
        EXPECT_TRUE(sameDrawing(drawing(true, false), plain));
        EXPECT_TRUE(sameDrawing(drawing(true, true), plain));

        rig.hover();
        const auto hovered = drawing(false, false);
        // Hovering adds one operation to each look: the pill, the second chevron stroke or the
        // white logo. The flags were false here, so the pointer alone brought it about.
        EXPECT_EQ(hovered.size(), plain.size() + 1);
        EXPECT_TRUE(sameDrawing(drawing(true, true), hovered));
    }
}

// ---- Label ----------------------------------------------------------------------------------

struct GlyphLine
{
    std::vector<DrawOp> glyphs;
    // Distinct heights at which glyphs were placed, so the size is the number of text lines.
    std::vector<float> baselines;
    // Starts at 1, the unsqueezed scale, and can only go down; it therefore also reads 1 when no
    // glyph was found, which is why the tests check for an empty list too.
    float smallestHorizontalScale = 1.0f;
};

GlyphLine glyphsOf(const std::vector<DrawOp>& ops)
{
    GlyphLine line;
    for (auto& op : ops)
    {
        if (op.kind != DrawOp::Kind::drawGlyph)
            continue;
        line.glyphs.push_back(op);
        // mat12 is the vertical shift of the glyph's transform. The comparison is exact, so glyphs
        // share a line only at the very same height.
        if (std::find(line.baselines.begin(), line.baselines.end(), op.transform.mat12) == line.baselines.end())
            line.baselines.push_back(op.transform.mat12);
        line.smallestHorizontalScale = std::min(line.smallestHorizontalScale, op.font.getHorizontalScale());
    }
    return line;
}

class InfoLabelLook : public ::testing::Test
{
protected:
    InfoLabelLook()
    {
        label.setFont(
            makeFont(juce::Typeface::createSystemTypefaceFor(assets::labelFontTtf, (size_t)assets::labelFontTtfSize),
                     19.0f, 0.04f));
        label.setColour(juce::Label::textColourId, juce::Colour(0xFFA3A3A3u));
        label.setText(text, juce::dontSendNotification);
    }
    ~InfoLabelLook() override { label.setLookAndFeel(nullptr); }

    // The glyphs a single unsqueezed line of the text would have, in order.
    juce::Array<int> naturalGlyphs() const
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        compat::glyphPositions(*label.getFont().getTypefacePtr(), text, glyphs, offsets);
        return glyphs;
    }

    const juce::String text{"Brevanto Skarvel by Quilva"};
    InfoPanelLookAndFeel look;
    // The stock look, drawn with the same label as a contrast: it shows that the text really is
    // too long for its space.
    juce::LookAndFeel_V4 frameworkLook;
    juce::Label label;
};

TEST_F(InfoLabelLook, TooLongTextStaysOneFullSizeLineWithoutEllipsis)
{
    // Wide enough for most of the text, and tall enough for the framework to wrap it onto two lines.
    const int textWidth = (int)quilva::gui::stringWidth(label.getFont(), text);
    // At least 20 units too narrow for the whole text, even before the label's border takes its
    // share.
    label.setSize(textWidth - 20, 60);

    label.setLookAndFeel(&frameworkLook);
    const auto framework = glyphsOf(recordComponent(label));
    label.setLookAndFeel(&look);
    const auto info = glyphsOf(recordComponent(label));

    // The framework's own drawing fits the text: more lines or a squeeze.
    EXPECT_TRUE(framework.baselines.size() > 1 || framework.smallestHorizontalScale < 1.0f);

    ASSERT_FALSE(info.glyphs.empty());
    EXPECT_EQ(info.baselines.size(), 1u);
    EXPECT_EQ(info.smallestHorizontalScale, 1.0f);
    // The glyphs drawn are the text's own, from its start, none replaced by dots.
    const auto natural = naturalGlyphs();
    // Spaces are left out to match the recorded glyphs. The loop pairs glyph i with character i,
    // which holds as long as this text gives one glyph for each character.
    juce::Array<int> nonBlank;
    for (int i = 0; i < natural.size(); ++i)
        if (!juce::CharacterFunctions::isWhitespace(text[i]))
            nonBlank.add(natural[i]);
    // The end of the text may be cut off, so fewer glyphs are allowed; those drawn must still be
    // the leading ones in order.
    ASSERT_LE(info.glyphs.size(), (size_t)nonBlank.size());
    for (size_t i = 0; i < info.glyphs.size(); ++i)
        EXPECT_EQ(info.glyphs[i].glyph, nonBlank[(int)i]) << "glyph " << i;
}

TEST_F(InfoLabelLook, TextThatFitsIsDrawnWhole)
{
    // As the about overlay lays its labels out: twice as wide as the text.
    const int textWidth = (int)std::ceil(quilva::gui::stringWidth(label.getFont(), text));
    label.setSize(2 * textWidth, 19);
    label.setLookAndFeel(&look);
    const auto info = glyphsOf(recordComponent(label));

    EXPECT_EQ(info.baselines.size(), 1u);
    EXPECT_EQ(info.smallestHorizontalScale, 1.0f);
    // The text has 26 characters, three of them spaces, so 23 glyphs are expected.
    EXPECT_EQ(info.glyphs.size(), (size_t)text.removeCharacters(" ").length());
    ASSERT_FALSE(info.glyphs.empty());
    // Left-justified from the border, at the font's own glyph spacing.
    EXPECT_NEAR(info.glyphs.front().transform.mat02, (float)label.getBorderSize().getLeft(), 1.0e-3f);
}

TEST_F(InfoLabelLook, DisabledTextHasHalfItsAlpha)
{
    label.setSize(400, 19);
    label.setLookAndFeel(&look);

    for (const bool enabled : {true, false})
    {
        label.setEnabled(enabled);
        const auto info = glyphsOf(recordComponent(label));
        ASSERT_FALSE(info.glyphs.empty());
        // Half of 0xFF is 127.5, which rounds up to 0x80; the grey itself must stay the same.
        for (auto& glyph : info.glyphs)
            EXPECT_EQ(glyph.colour.getARGB(), enabled ? 0xFFA3A3A3u : 0x80A3A3A3u);
    }
}
} // namespace
