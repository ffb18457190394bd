/*
 * Feeds made-up pen events to a control through a host component whose peer has no real window.
 * The constructor places the control in the host and creates the peer; hover, press, dragAway and
 * leave then turn into calls of send, which hands the event to the peer. The button state kept
 * between those calls lets the destructor end a press without a click. Recording paints the
 * control directly, on a worker thread or on the calling one.
 */
#include "PointerRig.h"

#include "FrameworkCompat.h"

#include <thread>

class PointerRig::Peer : public compat::ComponentPeer
{
public:
    Peer(juce::Component& c, int windowStyle) : compat::ComponentPeer(c, windowStyle) {}

    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible(bool) override {}
    void setTitle(const juce::String&) override {}
    void setBounds(const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    // Local and global positions differ only by the stored bounds, so the two conversions undo
    // each other: with the host at 50000, local 53 is global 50053.
    juce::Point<float> localToGlobal(juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal(juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised(bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image&) override {}
    bool contains(juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains(p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return false; }
    void toFront(bool) override {}
    void toBehind(juce::ComponentPeer*) override {}
    // Never focused, so a click does not move the keyboard focus (that would ask the X server
    // about the pointer through the button's focus handler).
    bool isFocused() const override { return false; }
    void grabFocus() override {}
    // Repaint requests are dropped; painting happens only when a caller asks for it.
    void repaint(const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

class PointerRig::Host : public juce::Component
{
public:
    // The framework takes ownership of the returned peer.
    juce::ComponentPeer* createNewPeer(int windowStyle, void*) override { return new Peer(*this, windowStyle); }
};

PointerRig::PointerRig(juce::Component& c)
    : control(c), host(std::make_unique<Host>()), time(juce::Time::currentTimeMillis())
{
    // Far from wherever a real pointer may be, so the live position is never over the control.
    host->setBounds(50000, 50000, control.getWidth() + 2 * margin, control.getHeight() + 2 * margin);
    // A control of 90 by 90 gets a host of 106 by 106 and its centre lies at 53, 53. The margin
    // leaves room for pointer positions inside the host but off the control.
    control.setTopLeftPosition(margin, margin);
    host->addAndMakeVisible(control);
    host->setVisible(true);
    // This creates the peer that send() needs, so no event can be sent before it.
    host->addToDesktop(0);
    // The framework creates the pen source on its first event and drops that event.
    leave();
}

PointerRig::~PointerRig()
{
    // The pointer moves off with the button still held and is released there, since a release over
    // the control would count as a click.
    if (buttonDown)
        dragAway();
    buttonDown = false;
    send({1.0f, 1.0f}, false);
    leave();
    // The control outlives the host, so it is taken out before the host is destroyed.
    host->removeChildComponent(&control);
}

void PointerRig::hover()
{
    send(control.getBounds().getCentre().toFloat(), false);
}

void PointerRig::press()
{
    // The pointer enters the control first, then the button goes down at the same spot.
    hover();
    buttonDown = true;
    send(control.getBounds().getCentre().toFloat(), true);
}

void PointerRig::dragAway()
{
    // The point 1, 1 lies in the margin of 8, outside the control. Without an earlier press this
    // is a plain move.
    send({1.0f, 1.0f}, buttonDown);
}

void PointerRig::leave()
{
    send({-20.0f, -20.0f}, false);
    buttonDown = false;
}

void PointerRig::send(juce::Point<float> positionInHost, bool down)
{
    auto* peer = host->getPeer();
    const auto mods = down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::pen, positionInHost, mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           time += 20);
}

void PointerRig::offMessageThread(const std::function<void()>& work)
{
    // The caller is blocked until the work ends, so the work may use the caller's locals by
    // reference but must not wait for the calling thread.
    std::thread worker(work);
    worker.join();
}

std::vector<DrawOp> PointerRig::record()
{
    std::vector<DrawOp> ops;
    offMessageThread([&] { ops = recordComponent(control); });
    return ops;
}

std::vector<DrawOp> PointerRig::recordOnMessageThread()
{
    return recordComponent(control);
}

std::vector<DrawOp> recordComponent(juce::Component& component)
{
    return recordDrawing(component.getLocalBounds(),
                         [&](juce::Graphics& g) { component.paintEntireComponent(g, true); });
}
