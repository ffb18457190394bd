/*
 * Turns the drawing calls of a juce::Graphics into a list of ops and compares two such lists.
 * Calls that set the transform, clip, fill, font or layer change the recorder's current state,
 * while drawing calls go through record, which copies that state into a new op. An op therefore
 * keeps the values of its own moment, whatever is set afterwards. sameDrawing walks two lists in
 * step and leaves the comparison of outlines to samePath.
 */
#include "DrawingRecorder.h"

#include <cmath>
#include <sstream>

juce::Path DrawOp::devicePath() const
{
    // Works on a copy, so the op keeps its own coordinates and can be asked again.
    auto p = path;
    p.applyTransform(transform);
    return p;
}

DrawingRecorder::DrawingRecorder(juce::Rectangle<int> deviceClip)
{
    state.clip = deviceClip.toFloat();
}

void DrawingRecorder::setOrigin(juce::Point<int> o)
{
    // The new offset is applied before the existing transform, so it counts in the caller's units:
    // under a scale of 2, an origin of (10, 0) moves later drawing 20 device pixels.
    state.transform = juce::AffineTransform::translation(o.toFloat()).followedBy(state.transform);
}

void DrawingRecorder::addTransform(const juce::AffineTransform& t)
{
    state.transform = t.followedBy(state.transform);
}

// The square root of the area scale: scaling by 2 across and 8 down gives 4.
float DrawingRecorder::physicalPixelScale() const
{
    // As the framework's software renderer answers, so that strokes are flattened alike.
    return state.transform.isOnlyTranslation() ? 1.0f : std::sqrt(std::abs(state.transform.getDeterminant()));
}

bool DrawingRecorder::clipToRectangle(const juce::Rectangle<int>& r)
{
    // The clip is kept as one upright device rectangle, so under a rotation it becomes the box
    // around the turned rectangle.
    state.clip = state.clip.getIntersection(r.toFloat().transformedBy(state.transform));
    return !state.clip.isEmpty();
}

bool DrawingRecorder::clipToRectangleList(const juce::RectangleList<int>& list)
{
    // Gaps between the list's rectangles count as inside the clip.
    return clipToRectangle(list.getBounds());
}

void DrawingRecorder::clipToPath(const juce::Path& p, const juce::AffineTransform& t)
{
    state.clip = state.clip.getIntersection(p.getBoundsTransformed(t.followedBy(state.transform)));
}

bool DrawingRecorder::clipRegionIntersects(const juce::Rectangle<int>& r)
{
    return state.clip.intersects(r.toFloat().transformedBy(state.transform));
}

juce::Rectangle<int> DrawingRecorder::getClipBounds() const
{
    // The clip is held in device coordinates and callers ask in their own, hence the inverse.
    // Rounding goes outwards, so no partly covered pixel is lost.
    return state.clip.transformedBy(state.transform.inverted()).getSmallestIntegerContainer();
}

bool DrawingRecorder::isClipEmpty() const
{
    return state.clip.isEmpty();
}

void DrawingRecorder::saveState()
{
    saved.push_back(state);
}

void DrawingRecorder::restoreState()
{
    // A restore without a matching save leaves the state as it is.
    if (!saved.empty())
    {
        state = saved.back();
        saved.pop_back();
    }
}

void DrawingRecorder::beginTransparencyLayer(float opacity)
{
    // Saving the whole state means that ending the layer also brings back the transform, clip,
    // fill and font. Nested layers multiply: 0.5 inside 0.5 records 0.25.
    saveState();
    state.layerOpacity *= opacity;
}

void DrawingRecorder::endTransparencyLayer()
{
    restoreState();
}

void DrawingRecorder::setFill(const juce::FillType& f)
{
    state.fill = f;
}

void DrawingRecorder::setOpacity(float o)
{
    state.fill.setOpacity(o);
}

void DrawingRecorder::fillRect(const juce::Rectangle<int>& r, bool)
{
    fillRect(r.toFloat());
}

void DrawingRecorder::fillRect(const juce::Rectangle<float>& r)
{
    juce::Path p;
    p.addRectangle(r);
    record(DrawOp::Kind::fillRect, std::move(p), {});
}

void DrawingRecorder::fillRectList(const juce::RectangleList<float>& list)
{
    // The whole list becomes one op with one path, however many rectangles it holds.
    juce::Path p;
    for (auto& r : list)
        p.addRectangle(r);
    record(DrawOp::Kind::fillRectList, std::move(p), {});
}

void DrawingRecorder::fillPath(const juce::Path& p, const juce::AffineTransform& t)
{
    record(DrawOp::Kind::fillPath, p, t);
}

void DrawingRecorder::drawImage(const juce::Image& image, const juce::AffineTransform& t)
{
    juce::Path p;
    // Only the image's outline is kept, placed by the transform; its pixels are not recorded.
    p.addRectangle(image.getBounds().toFloat());
    record(DrawOp::Kind::drawImage, std::move(p), t);
}

void DrawingRecorder::drawLine(const juce::Line<float>& line)
{
    juce::Path p;
    p.startNewSubPath(line.getStart());
    p.lineTo(line.getEnd());
    record(DrawOp::Kind::drawLine, std::move(p), {});
}

void DrawingRecorder::setFont(const juce::Font& f)
{
    state.font = f;
}

const juce::Font& DrawingRecorder::getFont()
{
    return state.font;
}

void DrawingRecorder::drawOneGlyph(int glyphNumber, const juce::AffineTransform& t)
{
    // The path stays empty, so the glyph's place is found only in the op's transform. The lines
    // below rely on record having just appended this op.
    record(DrawOp::Kind::drawGlyph, {}, t);
    ops.back().glyph = glyphNumber;
    ops.back().font = state.font;
}

void DrawingRecorder::record(DrawOp::Kind kind, juce::Path p, juce::AffineTransform local)
{
    // The clip is not consulted here: a shape wholly outside it is still recorded.
    DrawOp op;
    op.kind = kind;
    op.path = std::move(p);
    op.transform = local.followedBy(state.transform);
    op.colour = state.fill.colour; // for a solid fill its alpha is the fill's opacity
    op.opacity = state.layerOpacity;
    op.font = state.font;
    ops.push_back(std::move(op));
}

std::vector<DrawOp> recordDrawing(juce::Rectangle<int> deviceClip, const std::function<void(juce::Graphics&)>& paint)
{
    // The Graphics refers to the recorder, so its scope ends before the ops are moved out.
    DrawingRecorder recorder(deviceClip);
    {
        juce::Graphics g(recorder);
        paint(g);
    }
    return std::move(recorder.ops);
}

std::vector<DrawOp> fillsOf(const std::vector<DrawOp>& ops)
{
    std::vector<DrawOp> fills;
    for (auto& op : ops)
        if (op.isFill())
            fills.push_back(op);
    return fills;
}

namespace
{
const char* kindName(DrawOp::Kind k)
{
    switch (k)
    {
    case DrawOp::Kind::fillPath:
        return "fillPath";
    case DrawOp::Kind::fillRect:
        return "fillRect";
    case DrawOp::Kind::fillRectList:
        return "fillRectList";
    case DrawOp::Kind::drawGlyph:
        return "drawGlyph";
    case DrawOp::Kind::drawImage:
        return "drawImage";
    case DrawOp::Kind::drawLine:
        return "drawLine";
    }
    return "?";
}

// One step of a path in comparable form; only the first `points` entries of x and y belong to it.
struct Element
{
    juce::Path::Iterator::PathElementType type;
    float x[3], y[3];
    int points;
};

std::vector<Element> elementsOf(const juce::Path& p)
{
    std::vector<Element> out;
    juce::Path::Iterator it(p);
    while (it.next())
    {
        Element e{it.elementType, {it.x1, it.x2, it.x3}, {it.y1, it.y2, it.y3}, 0};
        switch (it.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
        case juce::Path::Iterator::lineTo:
            e.points = 1;
            break;
        case juce::Path::Iterator::quadraticTo:
            e.points = 2;
            break;
        case juce::Path::Iterator::cubicTo:
            e.points = 3;
            break;
        case juce::Path::Iterator::closePath:
            e.points = 0;
            break;
        }
        out.push_back(e);
    }
    return out;
}
} // namespace

::testing::AssertionResult samePath(const juce::Path& actual, const juce::Path& expected, float tolerance)
{
    // Flattened to vectors first, so that differing lengths are reported before the loop indexes
    // both by the same i.
    const auto a = elementsOf(actual);
    const auto e = elementsOf(expected);
    if (a.size() != e.size())
        return ::testing::AssertionFailure()
               << a.size() << " path elements instead of " << e.size() << " (bounds " << actual.getBounds().toString()
               << " instead of " << expected.getBounds().toString() << ")";
    // The same outline can fill differently under another winding rule, as where subpaths overlap.
    if (actual.isUsingNonZeroWinding() != expected.isUsingNonZeroWinding())
        return ::testing::AssertionFailure() << "the winding rule differs";
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].type != e[i].type)
            return ::testing::AssertionFailure() << "element " << i << " has another type";
        // Each coordinate is checked by itself, not the distance between points. A closePath has
        // no points, so its type alone decides.
        for (int k = 0; k < a[i].points; ++k)
            if (std::abs(a[i].x[k] - e[i].x[k]) > tolerance || std::abs(a[i].y[k] - e[i].y[k]) > tolerance)
                return ::testing::AssertionFailure()
                       << "element " << i << " point " << k << " is (" << a[i].x[k] << ", " << a[i].y[k]
                       << ") instead of (" << e[i].x[k] << ", " << e[i].y[k] << ")";
    }
    return ::testing::AssertionSuccess();
}

std::string describe(const DrawOp& op)
{
    std::ostringstream s;
    s << kindName(op.kind) << " colour " << op.colour.toDisplayString(true) << " opacity " << op.opacity
      << " device bounds " << op.devicePath().getBounds().toString();
    return s.str();
}

::testing::AssertionResult sameDrawing(const std::vector<DrawOp>& actual, const std::vector<DrawOp>& expected,
                                       float tolerance)
{
    // Built before any check, so every failure below can show both lists in full.
    std::ostringstream listing;
    listing << "\n  drawn:";
    for (auto& op : actual)
        listing << "\n    " << describe(op);
    listing << "\n  expected:";
    for (auto& op : expected)
        listing << "\n    " << describe(op);

    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " ops instead of " << expected.size() << listing.str();

    for (size_t i = 0; i < actual.size(); ++i)
    {
        const auto& a = actual[i];
        const auto& e = expected[i];
        // Colours must match exactly. Opacity is a product of floats, so it gets a small fixed
        // margin of its own, apart from `tolerance`.
        if (a.kind != e.kind || a.colour != e.colour || std::abs(a.opacity - e.opacity) > 1.0e-6f)
            return ::testing::AssertionFailure() << "op " << i << " differs" << listing.str();
        // Comparing in device space lets different routes to one shape agree: a rectangle at x 10
        // moved by 5 equals one drawn at x 15.
        if (auto same = samePath(a.devicePath(), e.devicePath(), tolerance); !same)
            return ::testing::AssertionFailure() << "op " << i << ": " << same.message() << listing.str();
    }
    return ::testing::AssertionSuccess();
}
