#include "PluginHost.h"

#include <gtest/gtest.h>

TEST(HostedShell, Loads)
{
    juce::String error;
    auto plugin = testhost::load(testhost::builtBundle(), 48000.0, 512, error);
    ASSERT_NE(plugin, nullptr) << error;
    EXPECT_EQ(plugin->getName(), "Brevanto - Skarvel");
}
