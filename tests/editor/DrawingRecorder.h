#pragma once

#include "FrameworkCompat.h"
#include "gui/FontCompat.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A graphics context that draws nothing and records what reaches it. Everything the framework's
// Graphics draws arrives here as filled paths, rectangles and glyphs, so a look's drawing can be
// compared with a reference drawing made from the primitives it is meant to use.
struct DrawOp
{
    enum class Kind
    {
        fillPath,
        fillRect,
        fillRectList,
        drawGlyph,
        drawImage,
        drawLine
    };

    Kind kind = Kind::fillPath;
    /** The shape in the op's own coordinates (rectangles and lines are turned into paths too). */
    juce::Path path;
    /** From the op's own coordinates to the device. */
    juce::AffineTransform transform;
    /** The solid colour of the fill, its alpha included. */
    juce::Colour colour;
    /** The product of the opacities of the open transparency layers. */
    float opacity = 1.0f;
    juce::Font font = quilva::gui::makeFont({}, 14.0f, juce::Font::plain);
    int glyph = 0;

    juce::Path devicePath() const;
    bool isFill() const { return kind == Kind::fillPath || kind == Kind::fillRect || kind == Kind::fillRectList; }
};

class DrawingRecorder : public compat::GraphicsContext
{
public:
    explicit DrawingRecorder(juce::Rectangle<int> deviceClip);

    std::vector<DrawOp> ops;

    bool isVectorDevice() const override { return false; }
    void setOrigin(juce::Point<int>) override;
    void addTransform(const juce::AffineTransform&) override;
    float physicalPixelScale() const override;
    bool clipToRectangle(const juce::Rectangle<int>&) override;
    bool clipToRectangleList(const juce::RectangleList<int>&) override;
    void excludeClipRectangle(const juce::Rectangle<int>&) override {}
    void clipToPath(const juce::Path&, const juce::AffineTransform&) override;
    void clipToImageAlpha(const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects(const juce::Rectangle<int>&) override;
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override;
    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer(float opacity) override;
    void endTransparencyLayer() override;
    void setFill(const juce::FillType&) override;
    void setOpacity(float) override;
    void setInterpolationQuality(juce::Graphics::ResamplingQuality) override {}
    void fillRect(const juce::Rectangle<int>&, bool replaceExistingContents) override;
    void fillRect(const juce::Rectangle<float>&) override;
    void fillRectList(const juce::RectangleList<float>&) override;
    void fillPath(const juce::Path&, const juce::AffineTransform&) override;
    void drawImage(const juce::Image&, const juce::AffineTransform&) override;
    void drawLine(const juce::Line<float>&) override;
    void setFont(const juce::Font&) override;
    const juce::Font& getFont() override;
    void drawOneGlyph(int glyphNumber, const juce::AffineTransform&) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Rectangle<float> clip; // device coordinates
        juce::FillType fill;
        juce::Font font = quilva::gui::makeFont({}, 14.0f, juce::Font::plain);
        float layerOpacity = 1.0f;
    };

    void record(DrawOp::Kind, juce::Path, juce::AffineTransform local);

    State state;
    std::vector<State> saved;
};

/** Records what `paint` draws into a context whose device clip is `deviceClip`. */
std::vector<DrawOp> recordDrawing(juce::Rectangle<int> deviceClip, const std::function<void(juce::Graphics&)>& paint);

/** Only the filled shapes, in order. */
std::vector<DrawOp> fillsOf(const std::vector<DrawOp>&);

/** The ops agree in kind, colour and opacity, and their device shapes agree within `tolerance`. */
::testing::AssertionResult sameDrawing(const std::vector<DrawOp>& actual, const std::vector<DrawOp>& expected,
                                       float tolerance = 1.0e-4f);

/** The two paths have the same elements with coordinates within `tolerance`. */
::testing::AssertionResult samePath(const juce::Path& actual, const juce::Path& expected, float tolerance = 1.0e-4f);

std::string describe(const DrawOp&);
