// The embedded artwork and font: what the framework makes of them, and pictures to look at.

#include "FrameworkCompat.h"
#include "editor/BrevantoComponent.h"
#include "gui/FontCompat.h"
#include "processor/BrevantoAudioProcessor.h"

#include <brevanto_assets.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <regex>
#include <string>

namespace juce
{
// Readable failure messages for rectangles.
template <typename T> void PrintTo(const Rectangle<T>& r, std::ostream* os)
{
    *os << r.toString();
}
} // namespace juce

namespace
{
// One embedded SVG: its bytes and the drawing area it must declare. Tests reach single entries by
// index (2 the about picture, 3 to 5 the knobs, 6 and 7 the logos), so the table below can't be
// reordered freely.
struct Document
{
    const char* name;
    const unsigned char* data;
    int size;
    int width;
    int height;
};

const Document documents[] = {
    {"background", assets::backgroundSvg, assets::backgroundSvgSize, 1024, 437},
    {"hidden-panel", assets::hiddenPanelSvg, assets::hiddenPanelSvgSize, 392, 206},
    {"about", assets::aboutSvg, assets::aboutSvgSize, 770, 531},
    {"big-knob", assets::bigKnobSvg, assets::bigKnobSvgSize, 144, 144},
    {"knob", assets::knobSvg, assets::knobSvgSize, 90, 90},
    {"small-knob", assets::smallKnobSvg, assets::smallKnobSvgSize, 36, 36},
    {"logo", assets::logoSvg, assets::logoSvgSize, 23, 19},
    {"logo-hover", assets::logoHoverSvg, assets::logoHoverSvgSize, 23, 19},
};

// Gives null when the framework can't turn the bytes into a drawable. The first test asserts on
// that for each table entry; the rendering helpers rely on a document that parses.
std::unique_ptr<juce::Drawable> parse(const unsigned char* data, int size)
{
    return juce::Drawable::createFromImageData(data, (size_t)size);
}

std::unique_ptr<juce::Drawable> parse(const Document& d)
{
    return parse(d.data, d.size);
}

std::string textOf(const Document& d)
{
    return std::string(reinterpret_cast<const char*>(d.data), (size_t)d.size);
}

// Where the content and the fold-out panel put their controls (layout units).
const juce::Rectangle<int> knobBounds[] = {
    {35, 53, 90, 90},   {35, 180, 90, 90},  {35, 307, 90, 90},   {192, 53, 90, 90},   {192, 180, 90, 90},
    {192, 307, 90, 90}, {350, 53, 90, 90},  {350, 180, 90, 90},  {508, 53, 90, 90},   {508, 180, 90, 90},
    {350, 320, 90, 90}, {508, 320, 90, 90}, {668, 70, 144, 144}, {847, 70, 144, 144},
};
const juce::Rectangle<int> lampBounds[] = {{35, 14, 15, 15}, {189, 14, 15, 15}, {348, 14, 15, 15}, {656, 14, 15, 15}};
const juce::Rectangle<int> openPanelBounds{814, 403, 25, 11};
const juce::Rectangle<int> logoBounds{988, 12, 25, 20};
const juce::Rectangle<int> panelArea{630, 226, 394, 206};

// From here on the rectangles count from the panel's own top left corner, not the layout's; the
// open-panel picture shifts them by (630, 226) to lay them over the face.
const juce::Rectangle<int> panelFaderBounds[] = {{50, 68, 18, 99}, {90, 68, 18, 99}};
const juce::Rectangle<int> panelKnobBounds[] = {{165, 66, 36, 36}, {165, 133, 36, 36}};
const juce::Rectangle<int> panelSwitchBounds[] = {
    {326, 69, 36, 14}, {326, 88, 36, 14}, {326, 107, 36, 14}, {326, 126, 36, 14}, {326, 145, 36, 14},
};
const juce::Rectangle<int> panelCloseBounds{186, 15, 25, 11};

const juce::Colour blue{69, 91, 136};
const juce::Colour accent{255, 124, 124};

// The content with its fold-out panel, laid out as the editor lays them out: their own paint
// draws the background artwork.
struct Face
{
    Face() { content.setBounds(0, 0, 1024, 432); }

    // Declared before content, which is built from *processor, and so destroyed after it.
    std::unique_ptr<BrevantoAudioProcessor> processor = std::make_unique<BrevantoAudioProcessor>();
    BrevantoComponent content{*processor};
};

// What the component's own paint draws, without its children, at a scale.
juce::Image paintedAt(juce::Component& component, float scale)
{
    // Cleared to transparent, so a pixel the paint leaves alone keeps alpha 0 and can't pass for
    // blue. At scale 2 the content gives 2048 x 864 pixels.
    juce::Image image(juce::Image::ARGB, juce::roundToInt(component.getWidth() * scale),
                      juce::roundToInt(component.getHeight() * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    component.paint(g);
    return image;
}

// The background as the content paints it into the 1024 x 432 layout.
juce::Image renderBackground(float scale)
{
    Face face;
    return paintedAt(face.content, scale);
}

// The panel artwork as the fold-out panel paints it onto its 394 x 206.
juce::Image renderPanel(float scale)
{
    Face face;
    return paintedAt(face.content.hiddenPanel, scale);
}

// Draws a document without any component, at its width and height times the scale. The angle is in
// radians and turns about the centre of the drawing area, so the artwork stays in place.
juce::Image renderAtNaturalSize(const Document& d, float scale, float angle = 0.0f)
{
    auto drawable = parse(d);
    juce::Image image(juce::Image::ARGB, juce::roundToInt(d.width * scale), juce::roundToInt(d.height * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    drawable->setTransform(juce::AffineTransform::rotation(angle, d.width * 0.5f, d.height * 0.5f));
    drawable->draw(g, 1.0f);
    return image;
}

// Each channel is compared by itself, alpha included, so a transparent pixel never matches an
// opaque colour at the tolerances used here.
bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

// Pixels inside the area (a rectangle, or the disc inscribed in it grown by discMargin) that are
// not the plain section blue.
int inkInside(const juce::Image& image, juce::Rectangle<int> area, bool disc, float discMargin = 0.0f)
{
    // The area is used directly as pixel coordinates, so the image must have been rendered at
    // scale 1, where a pixel is one layout or panel unit.
    int count = 0;
    const auto centre = area.toFloat().getCentre();
    // Taken from the width, so disc mode expects a square area: a 90-wide knob with a margin of
    // 1.5 gives 46.5. The loops stay inside the rectangle, so the margin only brings in more of
    // its corners.
    const float radius = area.getWidth() * 0.5f + discMargin;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (disc && centre.getDistanceFrom({x + 0.5f, y + 0.5f}) > radius)
                continue;
            if (!near(image.getPixelAt(x, y), blue, 3))
                ++count;
        }
    return count;
}

// Returns void because the ASSERT macros need it. A failure leaves only this function; the calling
// test goes on to its next picture.
void writePng(const juce::Image& image, const juce::String& name)
{
    const juce::File dir(BREVANTO_PICTURES_DIR);
    dir.createDirectory();
    const auto file = dir.getChildFile(name);
    // FileOutputStream opens an existing file for appending, so without the delete a second run
    // would write the new picture behind the old one.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}
} // namespace

TEST(Artwork, EveryDocumentBecomesADrawableOfExactlyItsDrawingArea)
{
    for (const auto& d : documents)
    {
        SCOPED_TRACE(d.name);
        auto drawable = parse(d);
        ASSERT_NE(drawable, nullptr);
        // The framework fits and centres by these bounds, so they must be the drawing area itself.
        EXPECT_EQ(drawable->getDrawableBounds(), juce::Rectangle<float>(0.0f, 0.0f, (float)d.width, (float)d.height));
        EXPECT_EQ(drawable->getBounds(), juce::Rectangle<int>(0, 0, d.width, d.height));
    }
}

TEST(Artwork, DocumentsKeepToThePlainSvgSubset)
{
    // Matches opening tags only: in a closing tag or the XML declaration the character after the
    // bracket is not a letter.
    const std::regex tag("<([A-Za-z][A-Za-z0-9:]*)");
    const std::regex allowedTag("svg|g|path|rect|circle");
    const std::regex transform("transform=\"([a-z]*)");
    // Finds style declarations, where the colon follows the word directly, so fill-rule: and
    // stroke-width: don't match. The value runs to the next semicolon or quote.
    const std::regex paint("(fill|stroke):([^;\"]*)");
    // No spaces are allowed between the numbers: rgb(69,91,136) passes, rgb(69, 91, 136) does not.
    const std::regex allowedPaint("none|white|rgb\\([0-9]{1,3},[0-9]{1,3},[0-9]{1,3}\\)");
    for (const auto& d : documents)
    {
        SCOPED_TRACE(d.name);
        const auto text = textOf(d);
        EXPECT_EQ(std::memchr(d.data, 0, (size_t)d.size), nullptr) << "the length is the text's, without a zero";
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(reinterpret_cast<const char*>(d.data), d.size));
        // Searching backwards from position 0 can only match at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
        const auto header = "width=\"100%\" height=\"100%\" viewBox=\"0 0 " + std::to_string(d.width) + " " +
                            std::to_string(d.height) + "\"";
        EXPECT_NE(text.find(header), std::string::npos);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(std::regex_match((*it)[1].str(), allowedTag)) << (*it)[0].str();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), transform); it != std::sregex_iterator(); ++it)
            EXPECT_EQ((*it)[1].str(), "matrix");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), paint); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(std::regex_match((*it)[2].str(), allowedPaint)) << (*it)[0].str();
        for (const char* forbidden : {"opacity", "clip", "url(", "filter", "xlink"})
            EXPECT_EQ(text.find(forbidden), std::string::npos) << forbidden;
    }
}

TEST(Artwork, EmbeddedFontIsNunitoBold)
{
    auto typeface = juce::Typeface::createSystemTypefaceFor(assets::labelFontTtf, (size_t)assets::labelFontTtfSize);
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), "Nunito");
    EXPECT_EQ(typeface->getStyle(), "Bold");

    // It draws from its own outlines, not from a substitute found on the machine.
    const auto font = quilva::gui::makeFont(typeface, 19.0f, 0.0f);
    EXPECT_EQ(font.getTypefaceName(), "Nunito");
    // The text has 18 characters, so this asks for an average of a little over 5.5 units each,
    // which a font without usable widths would miss.
    EXPECT_GT(quilva::gui::stringWidth(font, "Brevanto - Skarvel"), 100.0f);
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    compat::glyphPositions(*typeface, "B", glyphs, offsets);
    ASSERT_EQ(glyphs.size(), 1);
    EXPECT_FALSE(compat::glyphOutline(*typeface, glyphs[0]).isEmpty());
}

TEST(Artwork, BackgroundSqueezedInto432KeepsItsEdges)
{
    // The rasteriser leaves a shape's last column at 253 of 255 even unscaled, so an edge counts
    // as kept when it is all but opaque and blue.
    Face face;
    const auto image = paintedAt(face.content, 1.0f);
    const auto kept = [&](int x, int y)
    {
        const auto c = image.getPixelAt(x, y);
        // Alpha is tested apart from the colour: 250 is 5 short of 255, more than the tolerance of
        // 3 would let through, so it is set to full before near compares the rest.
        return c.getAlpha() >= 250 && near(c.withAlpha((juce::uint8)255), blue, 3);
    };
    for (int x = 0; x < 1024; ++x)
    {
        EXPECT_TRUE(kept(x, 0)) << "top, x " << x;
        EXPECT_TRUE(kept(x, 431)) << "bottom, x " << x;
    }
    for (int y = 0; y < 432; ++y)
    {
        EXPECT_TRUE(kept(0, y)) << "left, y " << y;
        EXPECT_TRUE(kept(1023, y)) << "right, y " << y;
    }
    // Squeezed, not clipped: the drawing's bottom edge lands on the layout's.
    ASSERT_NE(face.content.background, nullptr);
    // The drawing is 437 high and the layout 432, so the transform must scale y by 432 / 437,
    // about 0.9886, and leave x at 1024. Mere clipping would leave this corner at y 437.
    const auto corner = juce::Point<float>(1024.0f, 437.0f).transformedBy(face.content.background->getTransform());
    EXPECT_FLOAT_EQ(corner.x, 1024.0f);
    EXPECT_FLOAT_EQ(corner.y, 432.0f);
}

TEST(Artwork, BackgroundLeavesKnobsLampsAndButtonsOnPlainBlue)
{
    const auto image = renderBackground(1.0f);
    // A single ink pixel fails. Knobs are tested as discs, so artwork may still reach into the
    // corners of their squares beyond the margin.
    for (const auto& r : knobBounds)
        EXPECT_EQ(inkInside(image, r, true, 1.5f), 0) << "knob at " << r.toString();
    for (const auto& r : lampBounds)
        EXPECT_EQ(inkInside(image, r.expanded(2), false), 0) << "lamp at " << r.toString();
    EXPECT_EQ(inkInside(image, openPanelBounds.expanded(2), false), 0);
    EXPECT_EQ(inkInside(image, logoBounds, false), 0);
}

TEST(Artwork, PanelLeavesItsControlsOnPlainBlue)
{
    const auto image = renderPanel(1.0f);
    for (const auto& r : panelFaderBounds)
        EXPECT_EQ(inkInside(image, r.expanded(1), false), 0) << "fader at " << r.toString();
    for (const auto& r : panelKnobBounds)
        EXPECT_EQ(inkInside(image, r, true, 1.5f), 0) << "knob at " << r.toString();
    for (const auto& r : panelSwitchBounds)
        EXPECT_EQ(inkInside(image, r.expanded(1), false), 0) << "switch at " << r.toString();
    EXPECT_EQ(inkInside(image, panelCloseBounds.expanded(2), false), 0);
}

TEST(Artwork, KnobImagesPointStraightUpAndLeaveTheirCornersClear)
{
    struct Case
    {
        const Document& doc;
        juce::Colour pointer;
    };
    const Case cases[] = {
        {documents[3], {212, 212, 212}}, {documents[4], {212, 212, 212}}, {documents[5], juce::Colours::white}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.doc.name);
        const auto image = renderAtNaturalSize(c.doc, 1.0f);
        const int w = c.doc.width;
        const int mid = w / 2;
        // Multiplied before dividing, as these are integers: the 90-wide knob is probed at 27 and
        // 63 around its middle of 45, the 36-wide one at 10 and 25 around 18. The match allows 4
        // per channel, while the two mismatches demand a difference of more than 40, so a shade
        // merely close to the pointer's fails them too.
        EXPECT_TRUE(near(image.getPixelAt(mid, w * 3 / 10), c.pointer, 4)) << "pointer above the centre";
        EXPECT_FALSE(near(image.getPixelAt(mid, w * 7 / 10), c.pointer, 40)) << "no pointer below the centre";
        EXPECT_FALSE(near(image.getPixelAt(w * 3 / 10, mid), c.pointer, 40)) << "no pointer to the left";
        for (auto corner : {juce::Point<int>(0, 0), {w - 1, 0}, {0, w - 1}, {w - 1, w - 1}})
            EXPECT_EQ(image.getPixelAt(corner.x, corner.y).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(mid, mid).getAlpha(), 255);
    }
}

TEST(Artwork, LogoOrbitSweepsOverTheRingsUpperRight)
{
    // The orbit is the ink beyond the ring's stroke; its clock angles about the ring's centre
    // (0 straight up, growing clockwise) say where it runs.
    const float k = 8.0f;
    const auto image = renderAtNaturalSize(documents[6], k);
    const juce::Point<float> centre{9.45f, 9.45f};
    // Both start outside the -180 to 180 range of the clock angle, so the first orbit pixel
    // replaces them. If none is found they stay at 360 and -360, and the checks after the loop
    // fail.
    float first = 360.0f, last = -360.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Point<float> p{(x + 0.5f) / k, (y + 0.5f) / k};
            // Skips faint pixels and everything within 8.85 units of the centre (7.75 + 0.8 +
            // 0.3). With the centre at 9.45, only 0.6 units of the drawing remain above that
            // circle.
            if (image.getPixelAt(x, y).getAlpha() < 128 || centre.getDistanceFrom(p) < 7.75f + 0.8f + 0.3f)
                continue;
            // The x difference comes first and y is flipped, as it grows downwards: a point
            // straight above gives 0, one 9 units to the right atan2(9, 0) = 90 degrees, and one
            // left of the centre a negative angle, which fails the first check below.
            const float clock = juce::radiansToDegrees(std::atan2(p.x - centre.x, centre.y - p.y));
            first = std::min(first, clock);
            last = std::max(last, clock);
        }
    // From about one o'clock (the ring leaves no room above it at twelve) to past three.
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 35.0f);
    EXPECT_GT(last, 90.0f);
    EXPECT_LT(last, 120.0f);
}

TEST(Artwork, HoverLogoLiesExactlyOverThePlainLogo)
{
    const auto plain = renderAtNaturalSize(documents[6], 4.0f);
    const auto hover = renderAtNaturalSize(documents[7], 4.0f);
    int opaque = 0;
    for (int y = 0; y < plain.getHeight(); ++y)
        for (int x = 0; x < plain.getWidth(); ++x)
        {
            const auto p = plain.getPixelAt(x, y);
            const auto h = hover.getPixelAt(x, y);
            // ASSERT rather than EXPECT, so a shifted image ends the test at its first differing
            // pixel instead of reporting each one.
            ASSERT_EQ(p.getAlpha(), h.getAlpha()) << x << ", " << y;
            // Only full pixels are compared by colour: on an antialiased edge the stored colour is
            // premultiplied by alpha and loses precision.
            if (p.getAlpha() == 255)
            {
                ++opaque;
                EXPECT_TRUE(near(p, accent, 1));
                EXPECT_TRUE(near(h, juce::Colours::white, 1));
            }
        }
    // Two blank images would get through the loop without one colour check; this makes sure that
    // enough pixels were compared.
    EXPECT_GT(opaque, 200);
}

// Pictures for people to look at, in the build folder.
TEST(ArtworkPictures, WritesTheArtworkAsPngFiles)
{
    writePng(renderBackground(1.0f), "background.png");
    writePng(renderBackground(2.0f), "background@2x.png");
    writePng(renderPanel(1.0f), "hidden-panel.png");
    writePng(renderPanel(2.0f), "hidden-panel@2x.png");

    // The face with its knobs at the middle of their travel and the lamps half lit, at 2x, and
    // the same with the layout's rectangles drawn over it.
    auto knob = parse(documents[4]);
    auto bigKnob = parse(documents[3]);
    auto smallKnob = parse(documents[5]);
    const float s = 2.0f;
    auto face = renderBackground(s);
    {
        juce::Graphics g(face);
        g.addTransform(juce::AffineTransform::scale(s));
        int i = 0;
        for (const auto& r : knobBounds)
        {
            auto& image = r.getWidth() == 144 ? *bigKnob : *knob;
            // Successive knobs step through five angles: i % 5 from 0 to 4 gives -135, -67.5, 0,
            // 67.5 and 135 degrees. The cast to float comes before the halving, or 1 / 2 would
            // fall to 0.
            const float angle = juce::MathConstants<float>::pi * 0.75f * ((float)(i++ % 5) / 2.0f - 1.0f);
            // Turned about its own centre first, then moved into place; in the other order it
            // would swing about a point near the layout's origin. Setting the transform replaces
            // the previous one, so one drawable serves many knobs.
            image.setTransform(juce::AffineTransform::rotation(angle, r.getWidth() * 0.5f, r.getHeight() * 0.5f)
                                   .translated((float)r.getX(), (float)r.getY()));
            image.draw(g, 1.0f);
        }
        for (const auto& r : lampBounds)
        {
            g.setColour(accent);
            g.fillEllipse(r.toFloat());
            g.setColour(juce::Colour(0xFF323232));
            g.fillEllipse(r.toFloat().reduced(2.5f));
            g.setColour(juce::Colour(0xFFFF4A51).withAlpha(0.5f));
            g.fillEllipse(r.toFloat().reduced(2.5f));
        }
        juce::Path chevron;
        // Relative to openPanelBounds at (814, 403) the points are (2, 9), (12.5, 2) and (23, 9),
        // the released upward chevron of the button look tests. The stroke reaches 2 to each side,
        // so it spans 814 to 839, the full width of the button.
        chevron.startNewSubPath(816.0f, 412.0f);
        chevron.lineTo(826.5f, 405.0f);
        chevron.lineTo(837.0f, 412.0f);
        g.setColour(accent);
        g.strokePath(chevron, juce::PathStrokeType(4.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        auto logo = parse(documents[6]);
        logo->setTransform(juce::AffineTransform::translation((float)logoBounds.getX(), (float)logoBounds.getY()));
        logo->draw(g, 1.0f);
    }
    writePng(face, "face@2x.png");

    // A juce::Image is a shared handle, so a plain assignment would put the rectangles into face
    // as well, and the open-panel picture is still to be made from face.
    auto debug = face.createCopy();
    {
        juce::Graphics g(debug);
        g.addTransform(juce::AffineTransform::scale(s));
        g.setColour(juce::Colours::lime);
        for (const auto& r : knobBounds)
            g.drawRect(r.toFloat(), 0.5f);
        g.setColour(juce::Colours::yellow);
        for (const auto& r : lampBounds)
            g.drawRect(r.toFloat(), 0.5f);
        g.drawRect(openPanelBounds.toFloat(), 0.5f);
        g.drawRect(logoBounds.toFloat(), 0.5f);
        g.setColour(juce::Colours::cyan);
        g.drawRect(panelArea.toFloat(), 0.5f);
    }
    writePng(debug, "face-debug@2x.png");

    // The face with the fold-out panel open over it.
    auto open = face.createCopy();
    {
        juce::Graphics g(open);
        g.addTransform(juce::AffineTransform::scale(s));
        // The panel is rendered at the same scale as the face, 788 x 412 pixels, so it lands one
        // to one on its area.
        g.drawImage(renderPanel(s), juce::Rectangle<float>(630.0f, 226.0f, 394.0f, 206.0f));
        // Added only after the panel image, which is placed in layout units; from here on the
        // coordinates are the panel's own.
        g.addTransform(juce::AffineTransform::translation(630.0f, 226.0f));
        for (const auto& r : panelKnobBounds)
        {
            smallKnob->setTransform(
                juce::AffineTransform::rotation(0.6f, 18.0f, 18.0f).translated((float)r.getX(), (float)r.getY()));
            smallKnob->draw(g, 1.0f);
        }
        g.setColour(accent);
        for (const auto& r : panelFaderBounds)
            g.drawRoundedRectangle(r.toFloat().reduced(1.0f), 8.0f, 2.0f);
        for (const auto& r : panelSwitchBounds)
        {
            // removeFromLeft cuts the rectangle it is called on, here the temporary from toFloat,
            // so r stays whole for the ring.
            g.fillEllipse(r.toFloat().removeFromLeft(14.0f));
            // Inset by half the line of 2.5, so the ring measures 14 across on the outside, like
            // the disc.
            g.drawEllipse(r.toFloat().removeFromRight(14.0f).reduced(1.25f), 2.5f);
        }
    }
    writePng(open, "face-panel-open@2x.png");

    auto panelDebug = renderPanel(4.0f);
    {
        juce::Graphics g(panelDebug);
        g.addTransform(juce::AffineTransform::scale(4.0f));
        g.setColour(juce::Colours::lime);
        for (const auto& r : panelFaderBounds)
            g.drawRect(r.toFloat(), 0.25f);
        for (const auto& r : panelKnobBounds)
            g.drawRect(r.toFloat(), 0.25f);
        for (const auto& r : panelSwitchBounds)
            g.drawRect(r.toFloat(), 0.25f);
        g.drawRect(panelCloseBounds.toFloat(), 0.25f);
        g.setColour(juce::Colours::yellow);
        g.drawVerticalLine(315, 0.0f, 206.0f); // x 314 of the 392-unit drawing
    }
    writePng(panelDebug, "hidden-panel-debug@4x.png");

    // The about artwork as the overlay shows it: half size, centred, a third opaque, over black.
    {
        auto about = parse(documents[2]);
        juce::Image image(juce::Image::ARGB, 1024, 432, true);
        juce::Graphics g(image);
        g.fillAll(blue);
        // 0xE6 is 230 of 255, about 90 percent. The uint8 cast selects the overload that counts to
        // 255, not the float one that runs to 1.
        g.fillAll(juce::Colours::black.withAlpha((juce::uint8)0xE6));
        const float hw = about->getWidth() * 0.5f, hh = about->getHeight() * 0.5f;
        about->setTransformToFit({(1024.0f - hw) * 0.5f, (432.0f - hh) * 0.5f, hw, hh},
                                 juce::RectanglePlacement::stretchToFit);
        about->draw(g, 0.333f);
        writePng(image, "about-overlay.png");
        juce::Image full(juce::Image::ARGB, 770, 531, true);
        juce::Graphics gf(full);
        gf.fillAll(juce::Colours::black);
        parse(documents[2])->draw(gf, 1.0f);
        writePng(full, "about.png");
    }

    // The knob images at the ends and the middle of their travel, at 3x, on the section blue.
    {
        const float k = 3.0f;
        const float angles[] = {-2.3561945f, 0.0f, 2.3561945f};
        // Each of the three rounds takes 144 + 90 + 36 and three gaps of 12, 306 units in all. The
        // 310 reserved for each make 930, which also covers the 8 that x starts at. The height of
        // 160 holds the big knob's 144 with 8 above and below.
        juce::Image strip(juce::Image::ARGB, juce::roundToInt((144 + 90 + 36 + 40) * 3 * k), juce::roundToInt(160 * k),
                          true);
        juce::Graphics g(strip);
        g.fillAll(blue);
        g.addTransform(juce::AffineTransform::scale(k));
        float x = 8.0f;
        for (int a = 0; a < 3; ++a)
            for (const Document* d : {&documents[3], &documents[4], &documents[5]})
            {
                auto image = parse(*d);
                image->setTransform(
                    juce::AffineTransform::rotation(angles[a], d->width * 0.5f, d->height * 0.5f).translated(x, 8.0f));
                image->draw(g, 1.0f);
                x += (float)d->width + 12.0f;
            }
        writePng(strip, "knobs@3x.png");
    }

    // The logo and its hover copy at 8x, and the plain logo with the white one over it at 0.2.
    {
        const float k = 8.0f;
        juce::Image image(juce::Image::ARGB, juce::roundToInt(25 * 3 * k), juce::roundToInt(20 * k), true);
        juce::Graphics g(image);
        g.fillAll(blue);
        g.addTransform(juce::AffineTransform::scale(k));
        auto plain = parse(documents[6]);
        auto hover = parse(documents[7]);
        plain->draw(g, 1.0f);
        hover->draw(g, 1.0f, juce::AffineTransform::translation(25.0f, 0.0f));
        // The third cell lays the white copy at 0.2 over the plain one, the same mix that the
        // hovered case of the logo look test expects.
        plain->draw(g, 1.0f, juce::AffineTransform::translation(50.0f, 0.0f));
        hover->draw(g, 0.2f, juce::AffineTransform::translation(50.0f, 0.0f));
        writePng(image, "logos@8x.png");
    }
}
