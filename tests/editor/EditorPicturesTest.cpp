// Pictures of the editor for people to look at: scale 1.0 and 0.5, with the panel closed, the
// panel open and the about overlay open, written to the build folder.

#include "EditorFixture.h"

namespace
{
juce::File picturesFolder()
{
    // The folder comes in as a preprocessor definition, so the build has to set it to a string
    // literal.
    return juce::File(BREVANTO_PICTURES_DIR);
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
