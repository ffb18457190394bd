/*
 * Checks what the knob and fader looks paint by recording a slider's drawing as a list of fills
 * and comparing it with a reference drawing recorded the same way. The helpers build sliders of
 * fixed size, and PointerRig brings the pointer into a given state before recording. Geometry is
 * compared with a small tolerance, while the order of the fills matters because later ones lie on
 * top. A slider only borrows its look, so a look has to be declared before the slider that uses it
 * and outlive it.
 */
#include "DrawingRecorder.h"
#include "PointerRig.h"

#include "gui/DrawableKnobLookAndFeel.h"
#include "gui/SliderLookAndFeel.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace
{
using quilva::gui::DrawableKnobLookAndFeel;
using quilva::gui::SliderLookAndFeel;

constexpr float pi = juce::MathConstants<float>::pi;
// White at alpha 0x33, which is 51 / 255 or one fifth opaque.
const juce::Colour highlight{0x33FFFFFFu};
const juce::Colour accent{0xFFFF7C7Cu};
// Deliberately unlike the accent colour, so a look that swapped track and thumb colours would
// fail.
const juce::Colour thumb{0xFF20C0A0u};

// Stand-in artwork: a small square marking the tip of a pointer that points straight up.
juce::Path pointerTip()
{
    // The square's centre is (45, 4), 41 straight above the centre (45, 45) of the 90 x 90 test
    // knob. Being off the centre, it shows any turn.
    juce::Path p;
    p.addRectangle(43.0f, 2.0f, 4.0f, 4.0f);
    return p;
}

std::unique_ptr<juce::Drawable> pointerArtwork()
{
    auto d = std::make_unique<juce::DrawablePath>();
    d->setPath(pointerTip());
    d->setFill(juce::Colours::white);
    return d;
}

std::unique_ptr<juce::Slider> makeKnob(juce::LookAndFeel& look, double value)
{
    auto knob = std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob->setRange(0.0, 1.0, 0.01);
    knob->setValue(value, juce::dontSendNotification);
    knob->setLookAndFeel(&look);
    // The size the artwork is drawn for, so the expected picture needs a rotation but no scaling.
    knob->setSize(90, 90);
    return knob;
}

std::unique_ptr<juce::Slider> makeFader(juce::LookAndFeel& look, double value)
{
    auto fader = std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader->setRange(0.0, 1.0, 0.01);
    fader->setValue(value, juce::dontSendNotification);
    fader->setLookAndFeel(&look);
    // The fixed numbers in the fader drawings below hold for this size only.
    fader->setSize(18, 99);
    return fader;
}

std::vector<DrawOp> expectedDrawing(const std::function<void(juce::Graphics&)>& paint)
{
    // The canvas is larger than either slider, so the reference drawing fits on it completely.
    return fillsOf(recordDrawing({0, 0, 200, 200}, paint));
}

void fillHighlightDisc(juce::Graphics& g)
{
    // Covers the full bounds of the 90 x 90 knob.
    g.setColour(highlight);
    g.fillEllipse(0.0f, 0.0f, 90.0f, 90.0f);
}

struct KnobLook : ::testing::Test
{
    // The artwork is in place before a test creates its knob.
    KnobLook() { look.knobImage = pointerArtwork(); }
    DrawableKnobLookAndFeel look;
};

// A slider value and the turn it should give, in degrees clockwise from straight up.
struct TurnCase
{
    double value;
    float degrees;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// TurnCase; without it a failure would print raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os)
{
    *os << "value " << c.value << " turned by " << c.degrees << " degrees";
}

class KnobTurn : public KnobLook, public ::testing::WithParamInterface<TurnCase>
{
};

TEST_P(KnobTurn, TurnsTheArtworkAboutTheKnobCentre)
{
    const auto [value, degrees] = GetParam();
    const float angle = degrees * pi / 180.0f;
    auto knob = makeKnob(look, value);

    const auto expected = expectedDrawing(
        [&](juce::Graphics& g)
        {
            g.setColour(juce::Colours::white);
            // With y pointing down, a positive angle turns clockwise on the screen, matching the
            // sign of the degrees in the cases.
            g.fillPath(pointerTip(), juce::AffineTransform::rotation(angle, 45.0f, 45.0f));
        });
    const auto drawn = fillsOf(recordComponent(*knob));
    EXPECT_TRUE(sameDrawing(drawn, expected, 1.0e-3f));

    // The tip, 41 above the centre, ends up to the lower left at the lowest value and to the lower right at the
    // highest.
    ASSERT_EQ(drawn.size(), 1u);
    // Checked apart from the reference drawing, so that a mistake common to both recordings would
    // still show.
    const auto tip = drawn[0].devicePath().getBounds().getCentre();
    // At -135 degrees sine and cosine are both about -0.707, so the tip lies near (16, 74), to the
    // lower left.
    EXPECT_NEAR(tip.x, 45.0f + 41.0f * std::sin(angle), 1.0e-3f);
    EXPECT_NEAR(tip.y, 45.0f - 41.0f * std::cos(angle), 1.0e-3f);

    // The slider's own rotary parameters do not matter.
    knob->setRotaryParameters(0.3f, 1.1f, false);
    // The angles come from the look's own start and range, so the picture must stay as it was.
    EXPECT_TRUE(sameDrawing(fillsOf(recordComponent(*knob)), expected, 1.0e-3f));
}

INSTANTIATE_TEST_SUITE_P(LowMiddleHigh, KnobTurn,
                         ::testing::Values(TurnCase{0.0, -135.0f}, TurnCase{0.5, 0.0f}, TurnCase{1.0, 135.0f}));

// Pointer histories rather than plain positions: the last two begin with a press or a hover, so
// they test what remains of it afterwards.
enum class Pointer
{
    away,
    hovering,
    pressed,
    pressedThenDraggedOff,
    leftAgain
};

const char* name(Pointer p)
{
    // The names become part of the test names, where GoogleTest accepts only letters, digits and
    // underscores.
    switch (p)
    {
    case Pointer::away:
        return "away";
    case Pointer::hovering:
        return "hovering";
    case Pointer::pressed:
        return "pressed";
    case Pointer::pressedThenDraggedOff:
        return "pressedThenDraggedOff";
    case Pointer::leftAgain:
        return "leftAgain";
    }
    return "?";
}

void apply(PointerRig& rig, Pointer p)
{
    switch (p)
    {
    case Pointer::away:
        break;
    case Pointer::hovering:
        rig.hover();
        break;
    case Pointer::pressed:
        rig.press();
        break;
    case Pointer::pressedThenDraggedOff:
        rig.press();
        // No release follows, so the button is still down when the drawing is recorded.
        rig.dragAway();
        break;
    case Pointer::leftAgain:
        // Hovering first gives the leave something to undo; otherwise this state would equal away.
        rig.hover();
        rig.leave();
        break;
    }
}

bool highlightsFor(Pointer p)
{
    // A drag off the slider still counts as highlighted because the button is held.
    return p != Pointer::away && p != Pointer::leftAgain;
}

class KnobPointer : public ::testing::TestWithParam<Pointer>
{
};

TEST_P(KnobPointer, HighlightDiscOnlyWhileHoveredOrPressed)
{
    // Without artwork the disc must still appear, and with the pointer away the expected drawing
    // is then empty.
    for (const bool withImage : {true, false})
    {
        SCOPED_TRACE(withImage ? "with artwork" : "without artwork");
        DrawableKnobLookAndFeel look;
        if (withImage)
            look.knobImage = pointerArtwork();
        auto knob = makeKnob(look, 0.5);
        PointerRig rig(*knob);
        apply(rig, GetParam());

        // A press may move the value; the image is drawn at whatever angle the value gives.
        const float angle =
            (float)knob->valueToProportionOfLength(knob->getValue()) * look.rotaryRange - look.rotaryStart;
        const auto expected = expectedDrawing(
            [&](juce::Graphics& g)
            {
                if (withImage)
                {
                    g.setColour(juce::Colours::white);
                    g.fillPath(pointerTip(), juce::AffineTransform::rotation(angle, 45.0f, 45.0f));
                }
                // Comes after the artwork because the highlight is painted over it.
                if (highlightsFor(GetParam()))
                    fillHighlightDisc(g);
            });
        EXPECT_TRUE(sameDrawing(fillsOf(rig.record()), expected, 1.0e-3f));
    }
}

class FaderPointer : public ::testing::TestWithParam<Pointer>
{
};

juce::Path faderCapsule()
{
    // Two circles of diameter 18 at the ends, centred at y 9 and y 90, joined by a rectangle
    // between those centres; together they fill the 18 x 99 fader.
    juce::Path p;
    p.addEllipse(0.0f, 0.0f, 18.0f, 18.0f);
    p.addEllipse(0.0f, 81.0f, 18.0f, 18.0f);
    p.addRectangle(0.0f, 9.0f, 18.0f, 81.0f);
    return p;
}

TEST_P(FaderPointer, HighlightCapsuleOnlyWhileHoveredOrPressed)
{
    SliderLookAndFeel look;
    look.lineThickness = 2;
    auto fader = makeFader(look, 0.68);
    // Keeps a press from making the value jump to the pointer position.
    fader->setSliderSnapsToMousePosition(false);
    PointerRig rig(*fader);
    apply(rig, GetParam());

    const auto drawn = fillsOf(rig.record());
    // Without a highlight there are five fills: two side lines, the mark, the caps and the thumb.
    // A sixth one can then only be the highlight.
    ASSERT_GE(drawn.size(), 5u);
    const bool highlighted = drawn.size() == 6u;
    EXPECT_EQ(highlighted, highlightsFor(GetParam()));
    if (highlighted)
    {
        // Painted last, so it covers the thumb as well.
        EXPECT_EQ(drawn.back().colour, highlight);
        EXPECT_TRUE(samePath(drawn.back().devicePath(), faderCapsule()));
    }
}

INSTANTIATE_TEST_SUITE_P(States, KnobPointer,
                         ::testing::Values(Pointer::away, Pointer::hovering, Pointer::pressed,
                                           Pointer::pressedThenDraggedOff, Pointer::leftAgain),
                         [](const auto& testInfo) { return std::string(name(testInfo.param)); });
INSTANTIATE_TEST_SUITE_P(States, FaderPointer,
                         ::testing::Values(Pointer::away, Pointer::hovering, Pointer::pressed,
                                           Pointer::pressedThenDraggedOff, Pointer::leftAgain),
                         [](const auto& testInfo) { return std::string(name(testInfo.param)); });

// On the message thread the framework asks where the pointer really is, so only here is a knob
// held while the pointer is off it: pressed, but not hovered. That needs a display to ask.
TEST(KnobAndFaderLooks, HighlightWhileHeldAfterThePointerLeft)
{
    // An unset variable gives a null pointer, which becomes an empty string, so unset and empty
    // are both skipped.
    if (juce::String(std::getenv("DISPLAY")).isEmpty())
        GTEST_SKIP() << "asks the X server for the pointer position";

    DrawableKnobLookAndFeel knobLook;
    SliderLookAndFeel faderLook;
    auto knob = makeKnob(knobLook, 0.5);
    auto fader = makeFader(faderLook, 0.5);

    for (juce::Slider* slider : {knob.get(), fader.get()})
    {
        PointerRig rig(*slider);
        rig.press();
        rig.dragAway();
        // Make sure the rig really reached the held but not hovered state; otherwise the highlight
        // below would prove nothing.
        ASSERT_FALSE(slider->isMouseOver());
        ASSERT_TRUE(slider->isMouseButtonDown());

        const auto drawn = fillsOf(rig.recordOnMessageThread());
        // Taking the last element of an empty list would be undefined, so this stops the test
        // first.
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().colour, highlight);
    }
}

TEST(DrawableKnobLookTest, BubbleBesideTheKnobInAHeight14PlainFont)
{
    DrawableKnobLookAndFeel look;
    juce::Slider knob;
    // The plain number pins the value itself, the next line its meaning: left is 4 and right is 8.
    EXPECT_EQ(look.getSliderPopupPlacement(knob), 12);
    EXPECT_EQ(look.getSliderPopupPlacement(knob), juce::BubbleComponent::left | juce::BubbleComponent::right);

    const auto font = look.getSliderPopupFont(knob);
    EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);
    EXPECT_EQ(font.getStyleFlags(), juce::Font::plain);
    EXPECT_EQ(font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    // A copy of the member, so an owner's change shows.
    look.popupFont.setHeight(20.0f);
    EXPECT_FLOAT_EQ(look.getSliderPopupFont(knob).getHeight(), 20.0f);
}

// Width and line thickness of a fader with the whole-number thumb radius they should give.
struct RadiusCase
{
    int width;
    int lineThickness;
    int radius;
};

void PrintTo(const RadiusCase& c, std::ostream* os)
{
    *os << c.width << " wide, line " << c.lineThickness;
}

class FaderThumbRadius : public ::testing::TestWithParam<RadiusCase>
{
};

TEST_P(FaderThumbRadius, IsHalfTheWidthLessTheLine)
{
    const auto [width, lineThickness, radius] = GetParam();
    SliderLookAndFeel look;
    look.lineThickness = lineThickness;
    juce::Slider fader;
    fader.setSize(width, 99);
    // Half the width is a whole-number division: for 19 wide and a line of 2 it is 9 - 2 = 7, the
    // same as for 18 wide.
    EXPECT_EQ(look.getSliderThumbRadius(fader), radius);
}

INSTANTIATE_TEST_SUITE_P(Widths, FaderThumbRadius,
                         ::testing::Values(RadiusCase{18, 2, 7}, RadiusCase{18, 1, 8}, RadiusCase{19, 2, 7}));

class FaderDrawing : public ::testing::TestWithParam<double>
{
};

TEST_P(FaderDrawing, CapsuleMarkAndThumbOnAnEighteenBy99Fader)
{
    const double p = GetParam();
    SliderLookAndFeel look;
    look.lineThickness = 2;
    look.setColour(juce::Slider::trackColourId, accent);
    look.setColour(juce::Slider::thumbColourId, thumb);
    auto fader = makeFader(look, p);

    // The travel is 88 * 85 / 92, about 81.3, upwards from 90.25. Value 0.68 puts the centre at
    // about 34.96 and value 1 at about 8.95.
    const float thumbCentreY = 90.25f - 88.0f * 85.0f / 92.0f * (float)p;
    const auto expected = expectedDrawing(
        [&](juce::Graphics& g)
        {
            g.setColour(accent);
            // The lines run 1 inside each edge with thickness 2, so they cover x 0 to 2 and 16 to
            // 18 and stay within the bounds.
            g.drawLine(1.0f, 9.0f, 1.0f, 90.0f, 2.0f);
            g.drawLine(17.0f, 9.0f, 17.0f, 90.0f, 2.0f);
            // The mark has a fixed height that does not depend on the slider's value.
            g.drawLine(1.0f, 34.65f, 17.0f, 34.65f, 2.0f);
            // Top cap: radius 8 about (9, 9) from the right end over the top; bottom cap: about
            // (9, 90) from the left end under the bottom.
            juce::Path caps;
            // Angles run clockwise from the top. The final true starts a new sub-path, without
            // which the two caps would be joined by a line.
            caps.addCentredArc(9.0f, 9.0f, 8.0f, 8.0f, 0.0f, pi / 2.0f, -pi / 2.0f, true);
            caps.addCentredArc(9.0f, 90.0f, 8.0f, 8.0f, 0.0f, -pi / 2.0f, -3.0f * pi / 2.0f, true);
            g.strokePath(caps, juce::PathStrokeType(2.0f));
            g.setColour(thumb);
            // Radius 7 is 18 / 2 less the line of 2, so the thumb spans x 2 to 16 and just touches
            // the side lines.
            g.fillEllipse(2.0f, thumbCentreY - 7.0f, 14.0f, 14.0f);
        });
    EXPECT_TRUE(sameDrawing(fillsOf(recordComponent(*fader)), expected, 1.0e-3f));
}

// 0.68 is the level parameters' unity gain: the thumb centre lies 0.31 below the mark.
INSTANTIATE_TEST_SUITE_P(Values, FaderDrawing, ::testing::Values(0.0, 0.68, 1.0));

TEST(SliderLookTest, ColoursComeFromTheSliderBeforeTheLook)
{
    SliderLookAndFeel look;
    look.setColour(juce::Slider::trackColourId, accent);
    look.setColour(juce::Slider::thumbColourId, thumb);
    auto fader = makeFader(look, 0.5);
    // Set on the slider itself, this must win over the look's thumb colour, while the track colour
    // still falls back to the look.
    fader->setColour(juce::Slider::thumbColourId, juce::Colours::yellow);

    const auto drawn = fillsOf(recordComponent(*fader));
    ASSERT_EQ(drawn.size(), 5u);
    // The first fill is a side line in the track colour and the fifth is the thumb, in the order
    // of the drawing test above.
    EXPECT_EQ(drawn[0].colour, accent);
    EXPECT_EQ(drawn[4].colour, juce::Colours::yellow);
}
} // namespace
