#include "SettingsSandbox.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers above.
#include <X11/Xlib.h>

namespace
{
// Tests that put an editor on the desktop run as a console program, for which the framework
// installs no X error handler; Xlib's default one would end the process on a harmless BadAtom.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// GoogleTest main for the in-process editor tests: the calling thread is the message thread, and
// the settings files the editors write stay inside the sandbox.
int main(int argc, char** argv)
{
    sandbox::enter();
    XInitThreads();
    XSetErrorHandler(ignoreXError);
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }
    sandbox::leave();
    return result;
}
