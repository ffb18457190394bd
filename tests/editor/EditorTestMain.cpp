#include "SettingsSandbox.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Last: Xlib defines macros (None, Bool, Status) that clash with the headers above.
#include <X11/Xlib.h>

namespace
{
// A console host gets no X error handler from the framework, and Xlib's default one ends the
// process on the first harmless error (BadAtom from a property lookup, BadMatch from a grab).
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// GoogleTest main for the editor tests, in-process and through the VST3 host: the calling thread
// is the message thread (the host's UI thread), and the settings files stay inside the sandbox.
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
