// Pictures of the editor for people to look at: scale 1.0 and 0.5, with the panel closed, the
// panel open and the about overlay open, written to the build folder; and pixels of the real
// editor's picture that show each artwork where the layout puts it.

#include "EditorFixture.h"

#include <cstdlib>

namespace
{
juce::File picturesFolder()
{
    return juce::File(BREVANTO_PICTURES_DIR);
}

bool near(juce::Colour c, juce::Colour expected, int tolerance)
{
    return std::abs(c.getRed() - expected.getRed()) <= tolerance &&
           std::abs(c.getGreen() - expected.getGreen()) <= tolerance &&
           std::abs(c.getBlue() - expected.getBlue()) <= tolerance;
}

// What a probed pixel shows. The rasteriser leaves a shape's last column a little short of
// opaque, so the section blue counts from alpha 250.
enum class Shows
{
    sectionBlue,
    knob,
    accent
};

bool shows(juce::Colour c, Shows what)
{
    switch (what)
    {
    case Shows::sectionBlue:
        return c.getAlpha() >= 250 && near(c, juce::Colour(69, 91, 136), 4);
    // The knob bodies and rims are warm, the ground is cool.
    case Shows::knob:
        return c.getAlpha() == 255 && c.getRed() > c.getBlue() + 40;
    case Shows::accent:
        return c.getAlpha() == 255 && near(c, juce::Colour(0xFFFF7C7C), 4);
    }
    return false;
}

const char* nameOf(Shows what)
{
    return what == Shows::sectionBlue ? "section blue" : what == Shows::knob ? "knob" : "accent";
}
} // namespace

class EditorPictures : public EditorTest
{
};

TEST_F(EditorPictures, RendersEveryStateAtBothScales)
{
    // Also succeeds when the folder is already there from an earlier run.
    ASSERT_TRUE(picturesFolder().createDirectory());
    struct State
    {
        const char* name;
        bool panel, about;
    };
    const State states[] = {{"closed", false, false}, {"panel", true, false}, {"about", false, true}};
    for (const int width : {1024, 512})
    {
        auto& e = openEditor();
        // Integer arithmetic gives 1024 x 432 and 512 x 216, both exactly in the content's ratio.
        e.setSize(width, width * 432 / 1024);
        for (const auto& s : states)
        {
            SCOPED_TRACE(s.name);
            // One editor goes through all three states, so what the last state opened is hidden
            // again first.
            e.content.hiddenPanel.setVisible(false);
            e.content.infoPanel.setVisible(false);
            // The handler is called directly, so no mouse event or message loop is needed before
            // the snapshot.
            if (s.panel)
                e.content.openPanelButton.onClick();
            if (s.about)
                e.content.logoButton.onClick();
            // At scale factor 1.0 one editor unit is one pixel, whatever the display.
            const auto image = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
            EXPECT_EQ(image.getWidth(), width);
            EXPECT_EQ(image.getHeight(), width * 432 / 1024);

            const auto file = picturesFolder().getChildFile(juce::String("editor-") + s.name + "-" +
                                                            (width == 1024 ? "1.0" : "0.5") + ".png");
            // The stream would append to an existing file, leaving an old picture in front of the
            // new one.
            file.deleteFile();
            juce::FileOutputStream out(file);
            ASSERT_TRUE(out.openedOk());
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        }
        closeEditor();
    }
}

TEST_F(EditorPictures, ShowTheArtworkWhereTheLayoutPutsIt)
{
    auto& e = openEditor();
    const auto closed = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
    e.content.openPanelButton.onClick();
    const auto open = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);

    struct Probe
    {
        const juce::Image* image;
        int x, y;
        Shows what;
        const char* where;
    };
    const Probe probes[] = {
        // The background stretched onto the whole layout reaches every edge.
        {&closed, 0, 216, Shows::sectionBlue, "left edge"},
        {&closed, 1023, 216, Shows::sectionBlue, "right edge"},
        {&closed, 512, 0, Shows::sectionBlue, "top edge"},
        {&closed, 512, 431, Shows::sectionBlue, "bottom edge"},
        // A knob's round body spans its bounds from side to side and leaves the corners to the
        // ground: LFO Shape (35, 180, 90 x 90) and MAIN Mix (668, 70, 144 x 144).
        {&closed, 35, 225, Shows::knob, "LFO Shape's left side"},
        {&closed, 124, 225, Shows::knob, "LFO Shape's right side"},
        {&closed, 36, 268, Shows::sectionBlue, "LFO Shape's lower left corner"},
        {&closed, 668, 142, Shows::knob, "MAIN Mix's left side"},
        {&closed, 811, 142, Shows::knob, "MAIN Mix's right side"},
        {&closed, 669, 212, Shows::sectionBlue, "MAIN Mix's lower left corner"},
        // TONE Freq in the open panel (795, 292, 36 x 36): the small knob's outer ring is itself
        // section blue, so its body begins 3 pixels in.
        {&open, 798, 310, Shows::knob, "TONE Freq's left side"},
        {&open, 827, 310, Shows::knob, "TONE Freq's right side"},
        {&open, 799, 323, Shows::sectionBlue, "TONE Freq's lower left corner"},
        // The tips: the open chevron (814, 403, 25 x 11) points up, the close chevron (816, 241)
        // down.
        {&closed, 826, 404, Shows::accent, "open chevron's tip"},
        {&closed, 826, 412, Shows::sectionBlue, "below the open chevron's tip"},
        {&open, 828, 249, Shows::accent, "close chevron's tip"},
        {&open, 828, 242, Shows::sectionBlue, "above the close chevron's tip"},
    };
    for (const auto& p : probes)
    {
        const auto colour = p.image->getPixelAt(p.x, p.y);
        EXPECT_TRUE(shows(colour, p.what)) << p.where << " at " << p.x << ", " << p.y << " shows "
                                           << colour.toDisplayString(true) << ", not " << nameOf(p.what);
    }
}
