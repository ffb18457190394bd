#include "ParamSmoother.h"

#include <gtest/gtest.h>

TEST(ParamSmoother, PrepareSnapsToTarget)
{
    dsp::ParamSmoother s;
    s.setTarget(0.5f);
    s.prepare(48000.0f);
    EXPECT_EQ(s.current, 0.5f);
    for (float v : s.buffer)
        ASSERT_EQ(v, 0.5f);
}
