#pragma once

// The few framework calls of the tests, the test host and the renderer that differ between JUCE 7
// and JUCE 8, in one place. Everything else is written against the API the two share.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace juce
{
#if JUCE_MAJOR_VERSION >= 8
namespace detail
{
#endif
// The framework's own step of its message loop (what its Linux plug-in message thread runs).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
#if JUCE_MAJOR_VERSION >= 8
} // namespace detail
#endif
} // namespace juce

namespace compat
{
/** JUCE 8 releases before 8.0.9 list a "Plugin Compatibility Class" for every plug-in. JUCE 7's
    VST3 SDK has no such class; from 8.0.9 on it is listed only for a plug-in that replaces others. */
constexpr bool factoryListsCompatibilityClass = JUCE_VERSION >= 0x080000 && JUCE_VERSION < 0x080009;

/** Every JUCE 8 writes Contents/Resources/moduleinfo.json into the bundle; JUCE 7 writes none. */
constexpr bool bundleHasModuleInfo = JUCE_MAJOR_VERSION >= 8;

/** JUCE 7's VST3 host describes a plug-in by loading it, so the description has its channels;
    JUCE 8's reads moduleinfo.json, which has none: the channels are known once it is loaded. */
constexpr bool scanReportsChannels = !bundleHasModuleInfo;

/** Runs one message of the system queue; false when there was none to run. */
inline bool dispatchNextMessage(bool returnIfNoPendingMessages)
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::detail::dispatchNextMessageOnSystemQueue(returnIfNoPendingMessages);
#else
    return juce::dispatchNextMessageOnSystemQueue(returnIfNoPendingMessages);
#endif
}

#if JUCE_MAJOR_VERSION >= 8
// The metrics a font built from default options uses.
inline juce::TypefaceMetricsKind defaultMetrics()
{
    return juce::FontOptions{}.getMetricsKind();
}
#endif

/** The glyph numbers of a line of text in the typeface, with their offsets at height 1. */
inline void glyphPositions(juce::Typeface& typeface, const juce::String& text, juce::Array<int>& glyphs,
                           juce::Array<float>& offsets)
{
#if JUCE_MAJOR_VERSION >= 8
    typeface.getGlyphPositions(defaultMetrics(), text, glyphs, offsets);
#else
    typeface.getGlyphPositions(text, glyphs, offsets);
#endif
}

/** The outline of one glyph of the typeface at height 1 (empty for a glyph without ink). */
inline juce::Path glyphOutline(juce::Typeface& typeface, int glyph)
{
    juce::Path outline;
#if JUCE_MAJOR_VERSION >= 8
    typeface.getOutlineForGlyph(defaultMetrics(), glyph, outline);
#else
    typeface.getOutlineForGlyph(glyph, outline);
#endif
    return outline;
}

/** A graphics context whose subclass sees the calls in the form both versions can give. */
class GraphicsContext : public juce::LowLevelGraphicsContext
{
public:
    /** What the framework's getPhysicalPixelScaleFactor answers. */
    virtual float physicalPixelScale() const = 0;
    /** One glyph of the current font, placed by the transform. Glyphs without ink (spaces) never
        arrive: JUCE 7 leaves them out before they reach a context, JUCE 8 hands them over. */
    virtual void drawOneGlyph(int glyphNumber, const juce::AffineTransform&) = 0;

#if JUCE_MAJOR_VERSION >= 8
    float getPhysicalPixelScaleFactor() const override
    {
        return physicalPixelScale();
    }
    void drawGlyphs(juce::Span<const uint16_t> glyphs, juce::Span<const juce::Point<float>> positions,
                    const juce::AffineTransform& t) override
    {
        const auto typeface = getFont().getTypefacePtr();
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (typeface == nullptr || !glyphOutline(*typeface, glyphs[i]).isEmpty())
                drawOneGlyph(glyphs[i], juce::AffineTransform::translation(positions[i]).followedBy(t));
    }
    uint64_t getFrameId() const override
    {
        return 0;
    }
#if JUCE_VERSION >= 0x080008
    std::unique_ptr<juce::ImageType> getPreferredImageTypeForTemporaryImages() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }
#endif
#else
    float getPhysicalPixelScaleFactor() override
    {
        return physicalPixelScale();
    }
    void drawGlyph(int glyphNumber, const juce::AffineTransform& t) override
    {
        drawOneGlyph(glyphNumber, t);
    }
#endif
};

#ifdef JUCE_AUDIO_FORMATS_H_INCLUDED
/** A writer of 32-bit float WAV at the rate. It takes the stream only when it could be made. */
inline std::unique_ptr<juce::AudioFormatWriter> createFloatWavWriter(std::unique_ptr<juce::OutputStream>& stream,
                                                                     double sampleRate, int channels)
{
    juce::WavAudioFormat wav;
#if JUCE_VERSION >= 0x080009
    return wav.createWriterFor(stream,
                               juce::AudioFormatWriterOptions{}
                                   .withSampleRate(sampleRate)
                                   .withNumChannels(channels)
                                   .withBitsPerSample(32)
                                   .withSampleFormat(juce::AudioFormatWriterOptions::SampleFormat::floatingPoint));
#else
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, static_cast<unsigned>(channels), 32, {}, 0));
    if (writer != nullptr)
        stream.release();
    return writer;
#endif
}
#endif

/** A window peer of the tests' own; it answers the questions JUCE 8 adds as a shown window. */
class ComponentPeer : public juce::ComponentPeer
{
public:
    using juce::ComponentPeer::ComponentPeer;
#if JUCE_MAJOR_VERSION >= 8
    bool isShowing() const override
    {
        return true;
    }
#endif
};
} // namespace compat
