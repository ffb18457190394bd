/*
 * Runs StereoOnePole in place on a patterned left and a silent right channel. The left must equal
 * a mono OnePoleSmoother with the same coefficient, and the right must stay at zero, which shows
 * that the two states do not mix.
 */
#include "StereoOnePole.h"
#include "OnePoleSmoother.h"
#include "ParamSmoother.h"

#include <gtest/gtest.h>

#include <vector>

TEST(StereoOnePole, EachChannelIsAnIndependentOnePole)
{
    const float coef = dsp::onePoleCoefficient(-50.265484f, 48000.0f);
    std::vector<float> left(512), right(512, 0.0f);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = (i % 7 == 0) ? 1.0f : -0.5f;

    dsp::OnePoleSmoother mono;
    mono.coef = coef;
    std::vector<float> expectedLeft(512);
    mono.process(left.data(), expectedLeft.data(), 512);

    dsp::StereoOnePole s;
    s.coef = coef;
    float* ch[2] = {left.data(), right.data()};
    // Calls of 200, 0 and 312 samples cover the 512; the empty one must not disturb the states.
    s.process(ch, 200);
    s.process(ch, 0);
    float* rest[2] = {left.data() + 200, right.data() + 200};
    s.process(rest, 312);

    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(right, std::vector<float>(512, 0.0f));
    EXPECT_EQ(s.state[0], expectedLeft.back());
    EXPECT_EQ(s.state[1], 0.0f);
}
