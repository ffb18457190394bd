#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// GoogleTest main for executables that use the framework: the calling thread is the message
// thread, as a host's UI thread would be.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
