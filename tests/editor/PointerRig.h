#pragma once

#include "DrawingRecorder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// Puts a control under the framework's own pointer, without a display.
//
// isMouseOver() and isMouseButtonDown() cannot be faked: they read the Desktop's mouse sources,
// whose component under the pointer and button state change only through a ComponentPeer's
// handleMouseEvent. So the control sits in a host window whose peer is a plain object of ours
// (Component::createNewPeer is the framework's hook for that), and the rig sends it pen events:
// the framework routes them like any others (enter, exit, down, drag, up). A pen, because for a
// mouse the framework asks the X server where the pointer really is on every isMouseOver() of
// the message thread, and there may be no X server.
//
// On the message thread isMouseOver() still asks for the live pointer position while a button
// is held. Off the message thread the framework answers it from the enter and exit events it has
// delivered (the path its own off-thread renderers take), so the rig paints there.
class PointerRig
{
public:
    /** Hosts `control` (which must outlive the rig) with a margin around it. */
    explicit PointerRig(juce::Component& control);
    /** Lets go of the control without clicking it and takes the pointer away. */
    ~PointerRig();

    /** The pointer rests over the control's centre, no button held. */
    void hover();
    /** A button goes down over the control's centre. */
    void press();
    /** With the button still held, the pointer moves off the control. */
    void dragAway();
    /** The pointer leaves the host, no button held. */
    void leave();

    /** Runs `work` on a thread of its own and waits for it. */
    static void offMessageThread(const std::function<void()>& work);
    /** What the control draws, painted off the message thread. */
    std::vector<DrawOp> record();
    /** What the control draws, painted on the message thread (the live pointer decides isMouseOver()). */
    std::vector<DrawOp> recordOnMessageThread();

    static constexpr int margin = 8;

private:
    class Peer;
    class Host;

    void send(juce::Point<float> positionInHost, bool buttonDown);

    juce::Component& control;
    std::unique_ptr<Host> host;
    bool buttonDown = false;
    juce::int64 time;
};

/** What `component` draws when painted the way its parent would paint it. */
std::vector<DrawOp> recordComponent(juce::Component& component);
