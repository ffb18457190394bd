#include "processor/BrevantoAudioProcessor.h"

#include <gtest/gtest.h>

TEST(ProcessorShell, TreeHasTypeAndVersion)
{
    BrevantoAudioProcessor p;
    EXPECT_EQ(p.apvts.state.getType().toString(), "Brevanto");
    EXPECT_EQ(p.apvts.state.getProperty("version").toString(), "1.1.0");
}
