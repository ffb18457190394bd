/*
 * Copies pixels from the root window of the X server into an image, over one connection that opens
 * on first use and is shared by both functions. Ask whyUnusable first: it checks colour depth and
 * screen bounds, while grab tests only for a missing display and a failed XGetImage.
 */
#include "ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace screengrab
{
namespace
{
Display* display()
{
    // A failed open is remembered too: the null stays for the whole run, with no second attempt.
    static Display* d = XOpenDisplay(nullptr);
    return d;
}
} // namespace

juce::String whyUnusable(juce::Rectangle<int> area)
{
    auto* d = display();
    if (d == nullptr)
        return "no X display";
    const int screen = DefaultScreen(d);
    if (DefaultDepth(d, screen) < 24)
        return "the X screen is " + juce::String(DefaultDepth(d, screen)) + " bits deep";
    if (!juce::Rectangle<int>(0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)).contains(area))
        return "the X screen is too small for " + area.toString();
    return {};
}

juce::Image grab(juce::Rectangle<int> area)
{
    auto* d = display();
    if (d == nullptr)
        return {};
    XSync(d, False);
    XImage* x = XGetImage(d, DefaultRootWindow(d), area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                          static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
    if (x == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int px = 0; px < area.getWidth(); ++px)
        {
            // The shifts rely on masks of 0xFF0000, 0xFF00 and 0xFF: pixel 0x336699 gives red
            // 0x33, green 0x66 and blue 0x99.
            const auto p = XGetPixel(x, px, y);
            image.setPixelAt(px, y,
                             juce::Colour(static_cast<juce::uint8>((p & x->red_mask) >> 16),
                                          static_cast<juce::uint8>((p & x->green_mask) >> 8),
                                          static_cast<juce::uint8>(p & x->blue_mask)));
        }
    XDestroyImage(x);
    return image;
}
} // namespace screengrab
