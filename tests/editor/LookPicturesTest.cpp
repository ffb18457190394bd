/*
 * Draws each look, and the lamp, into PNG sheets that a person then judges by eye; the assertions
 * cover only the writing of the files. Each test builds a control, gives it a size, paints it into
 * the cells of a Sheet state by state and saves the sheet. Sheet::paint puts the control under a
 * fresh PointerRig for each cell, so no pointer state carries over to the next. The control object
 * itself is reused, so its value, toggle state or look must be set before the matching paint call.
 */
#include "PointerRig.h"

#include "gui/DrawableKnobLookAndFeel.h"
#include "gui/FontCompat.h"
#include "gui/InfoPanelLookAndFeel.h"
#include "gui/LogoButtonLookAndFeel.h"
#include "gui/MeterLED.h"
#include "gui/SliderLookAndFeel.h"
#include "gui/ToggleButtonLookAndFeel.h"
#include "gui/VButtonLookAndFeel.h"

#include "brevanto_assets.h"

#include <gtest/gtest.h>

// Pictures for people to look at: every look and the lamp in their states on the section blue,
// four times enlarged, one sheet per kind of control, in BREVANTO_PICTURES_DIR.
namespace
{
using namespace quilva::gui;

const juce::Colour sectionBlue{69, 91, 136};
const juce::Colour accent{0xFFFF7C7Cu};
constexpr int zoom = 4;

// Cell sizes and positions are in unscaled units; only the image is larger by zoom. The knob
// sheet, 3 by 2 cells of 110, becomes 1320 by 880 pixels.
class Sheet
{
public:
    Sheet(int columns, int rows, int cellWidth, int cellHeight)
        : cellW(cellWidth), cellH(cellHeight),
          image(juce::Image::ARGB, columns * cellWidth * zoom, rows * cellHeight * zoom, true)
    {
        juce::Graphics g(image);
        g.fillAll(sectionBlue);
    }

    /** Paints `control` centred in a cell after `state` has put the pointer where it should be. */
    void paint(juce::Component& control, int column, int row, const std::function<void(PointerRig&)>& state = {})
    {
        // The rig sizes its host from the control, so the control needs its final size before
        // paint is called. The rig also moves the control, which has no effect here because
        // painting starts from the control's own top left corner.
        PointerRig rig(control);
        // The graphics context is created inside the lambda so that it lives and ends on whichever
        // thread does the painting.
        const auto paintCell = [&]
        {
            juce::Graphics g(image);
            // Scaling comes first so that the origin can be given in unscaled units. A knob 90
            // wide in a cell 110 wide starts 10 units in; in column 1 that is unit 120, pixel 480.
            g.addTransform(juce::AffineTransform::scale((float)zoom));
            g.setOrigin(
                {column * cellW + (cellW - control.getWidth()) / 2, row * cellH + (cellH - control.getHeight()) / 2});
            control.paintEntireComponent(g, true);
        };
        // Hover and press show only off the message thread (see PointerRig); the plain state is
        // painted where the framework paints.
        if (state)
        {
            state(rig);
            // This waits for the worker, so the image is free again before the next cell is
            // painted.
            PointerRig::offMessageThread(paintCell);
        }
        else
        {
            paintCell();
        }
    }

    // An ASSERT returns from this function only: the test is marked as failed, but its body
    // carries on and still detaches the look.
    void save(const juce::String& name)
    {
        const juce::File folder(BREVANTO_PICTURES_DIR);
        ASSERT_TRUE(folder.createDirectory());
        auto file = folder.getChildFile(name + ".png");
        // FileOutputStream appends to a file that exists, so the picture of an earlier run has to
        // go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }

private:
    int cellW, cellH;
    juce::Image image;
};

// Neither lambda captures anything, so both convert to the same function pointer type. The fader
// test depends on that when it picks one of them with a conditional expression.
const auto hover = [](PointerRig& rig) { rig.hover(); };
const auto press = [](PointerRig& rig) { rig.press(); };

// The embedded artwork once it is drawn at its size; until then a stand-in of the same layout.
std::unique_ptr<juce::Drawable> artwork(const unsigned char* data, int size, float width, const juce::String& standIn)
{
    if (auto drawable = juce::Drawable::createFromImageData(data, (size_t)size))
        if (std::abs(drawable->getDrawableBounds().getWidth() - width) < 0.5f)
            return drawable;
    return juce::Drawable::createFromImageData(standIn.toRawUTF8(), standIn.getNumBytesAsUTF8());
}

// For size 90 the circle has centre 45 and radius 44, so its stroke of 2 ends exactly at the edge.
// The pointer is 6 wide, starts at x 42 and runs from y 6 down to the centre, so it points
// straight up before any rotation.
juce::String knobStandIn(int size)
{
    const auto s = juce::String(size);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s + "\" viewBox=\"0 0 " + s +
           " " + s + "\">" + "<circle cx=\"" + juce::String(size / 2.0) + "\" cy=\"" + juce::String(size / 2.0) +
           "\" r=\"" + juce::String(size / 2.0 - 1.0) +
           "\" style=\"fill:rgb(193,123,121);stroke:rgb(255,124,124);stroke-width:2\"/>" + "<rect x=\"" +
           juce::String(size / 2.0 - size / 30.0) + "\" y=\"" + juce::String(size / 15.0) + "\" width=\"" +
           juce::String(size / 15.0) + "\" height=\"" + juce::String(size / 2.0 - size / 15.0) +
           "\" style=\"fill:rgb(212,212,212)\"/></svg>";
}

// The colour goes into the style text unchanged, so it must be written as SVG expects it, like
// rgb(255,124,124) or white.
juce::String logoStandIn(const juce::String& colour)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"23\" height=\"19\" viewBox=\"0 0 23 19\">"
           "<circle cx=\"9.45\" cy=\"9.45\" r=\"7.75\" style=\"fill:none;stroke:" +
           colour + ";stroke-width:1.5\"/><path d=\"M 13 2.5 A 8 8 0 0 1 21.5 11\" style=\"fill:none;stroke:" + colour +
           ";stroke-width:1.5;stroke-linecap:round\"/></svg>";
}

TEST(LookPictures, KnobsAtThreeAnglesPlainAndHighlighted)
{
    // Declared before the knob, so it is destroyed after it; the knob does not own its look.
    DrawableKnobLookAndFeel look;
    look.knobImage = artwork(assets::knobSvg, assets::knobSvgSize, 90.0f, knobStandIn(90));
    juce::Slider knob(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange(0.0, 1.0, 0.01);
    knob.setLookAndFeel(&look);
    knob.setSize(90, 90);

    Sheet sheet(3, 2, 110, 110);
    const double values[] = {0.0, 0.5, 1.0};
    for (int i = 0; i < 3; ++i)
    {
        knob.setValue(values[i], juce::dontSendNotification);
        sheet.paint(knob, i, 0);
        sheet.paint(knob, i, 1, hover);
    }
    sheet.save("knob");
    knob.setLookAndFeel(nullptr);
}

TEST(LookPictures, FadersAtSeveralValuesPlainAndHighlighted)
{
    SliderLookAndFeel look;
    look.lineThickness = 2;
    look.setColour(juce::Slider::trackColourId, accent);
    look.setColour(juce::Slider::thumbColourId, accent);
    juce::Slider fader(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    fader.setRange(0.0, 1.0, 0.01);
    // With snapping on, a press at the centre would pull the thumb there, and the pressed pictures
    // would no longer show 0.25 and 0.68.
    fader.setSliderSnapsToMousePosition(false);
    fader.setLookAndFeel(&look);
    fader.setSize(18, 99);

    Sheet sheet(5, 2, 34, 115);
    const double values[] = {0.0, 0.25, 0.5, 0.68, 1.0};
    for (int i = 0; i < 5; ++i)
    {
        // Set anew for each column, because the rig ends a press by dragging off the fader, which
        // can change its value.
        fader.setValue(values[i], juce::dontSendNotification);
        sheet.paint(fader, i, 0);
        sheet.paint(fader, i, 1, i % 2 == 0 ? hover : press);
    }
    sheet.save("fader");
    fader.setLookAndFeel(nullptr);
}

TEST(LookPictures, SwitchesOffOnPressedAndHovered)
{
    ToggleButtonLookAndFeel look;
    look.colour = accent;
    look.thickness = 2.5f;
    juce::ToggleButton button;
    button.setLookAndFeel(&look);
    button.setSize(36, 14);

    // Columns: released, pressed, hovered; rows: off, on.
    Sheet sheet(3, 2, 50, 24);
    for (int row = 0; row < 2; ++row)
    {
        button.setToggleState(row == 1, juce::dontSendNotification);
        sheet.paint(button, 0, row);
        // The rig releases the button away from the control, so this press is no click. A click
        // would flip the toggle state and the hovered cell would show the wrong row.
        sheet.paint(button, 1, row, press);
        sheet.paint(button, 2, row, hover);
    }
    sheet.save("switch");
    button.setLookAndFeel(nullptr);
}

TEST(LookPictures, ChevronsUpAndDownReleasedPressedHovered)
{
    VButtonLookAndFeel up(true), down(false);
    up.colour = down.colour = accent;
    juce::TextButton button;
    button.setSize(25, 11);

    Sheet sheet(3, 2, 37, 21);
    int row = 0;
    // One button serves both rows; changing its look is all that separates them.
    for (auto* look : {&up, &down})
    {
        button.setLookAndFeel(look);
        sheet.paint(button, 0, row);
        sheet.paint(button, 1, row, press);
        sheet.paint(button, 2, row, hover);
        ++row;
    }
    sheet.save("chevron");
    button.setLookAndFeel(nullptr);
}

TEST(LookPictures, LogoPlainHoveredPressed)
{
    LogoButtonLookAndFeel look;
    look.logo = artwork(assets::logoSvg, assets::logoSvgSize, 23.0f, logoStandIn("rgb(255,124,124)"));
    look.logoHover = artwork(assets::logoHoverSvg, assets::logoHoverSvgSize, 23.0f, logoStandIn("white"));
    juce::TextButton button;
    button.setLookAndFeel(&look);
    button.setSize(25, 20);

    Sheet sheet(3, 1, 35, 30);
    sheet.paint(button, 0, 0);
    sheet.paint(button, 1, 0, hover);
    sheet.paint(button, 2, 0, press);
    sheet.save("logo");
    button.setLookAndFeel(nullptr);
}

TEST(LookPictures, InfoLabelEnabledDisabledAndNarrow)
{
    InfoPanelLookAndFeel look;
    juce::LookAndFeel_V4 frameworkLook;
    juce::Label label;
    label.setFont(makeFont(
        juce::Typeface::createSystemTypefaceFor(assets::labelFontTtf, (size_t)assets::labelFontTtfSize), 19.0f, 0.04f));
    label.setColour(juce::Label::textColourId, juce::Colour(0xFFA3A3A3u));
    label.setText("Brevanto - Skarvel", juce::dontSendNotification);
    label.setLookAndFeel(&look);
    // Measured with the label's own font, so the font and text must be set first. If the text were
    // 150 wide, the cells would be 320, the wide label 300 and the narrow one 140.
    const int textWidth = (int)std::ceil(quilva::gui::stringWidth(label.getFont(), label.getText()));

    // Rows: as the about overlay lays it out (twice the text's width) enabled and disabled; then
    // narrower than its text, drawn by the framework's own look and by this one.
    Sheet sheet(1, 4, 2 * textWidth + 20, 29);
    label.setSize(2 * textWidth, 19);
    sheet.paint(label, 0, 0);
    label.setEnabled(false);
    sheet.paint(label, 0, 1);
    label.setEnabled(true);
    label.setSize(textWidth - 10, 19);
    // Size and text stay the same for the last two rows, so any difference between them comes from
    // the look alone.
    label.setLookAndFeel(&frameworkLook);
    sheet.paint(label, 0, 2);
    label.setLookAndFeel(&look);
    sheet.paint(label, 0, 3);
    sheet.save("label");
    label.setLookAndFeel(nullptr);
}

TEST(LookPictures, LampAtTheLevelTable)
{
    MeterLED lamp;
    lamp.ringColour = accent;
    lamp.offColour = juce::Colour(0xFF323232u);
    lamp.onColour = juce::Colour(0xFFFF4A51u);
    lamp.ringThickness = 5.0f;
    lamp.setSize(15, 15);

    const float levels[] = {0.0f, 0.002f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f};
    Sheet sheet(7, 1, 23, 23);
    for (int i = 0; i < 7; ++i)
    {
        // Setting the field is enough, as the sheet paints the lamp right afterwards.
        lamp.level = levels[i];
        sheet.paint(lamp, i, 0);
    }
    sheet.save("lamp");
}
} // namespace
