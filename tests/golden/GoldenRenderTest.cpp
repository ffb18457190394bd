// Regression renders: the processor's output for a fixed input and automation script, bit for bit
// against reference files kept next to this test. Set BREVANTO_UPDATE_GOLDEN=1 to write the
// reference files anew from the current build instead of comparing.

#include "GoldenRender.h"

#include "processor/ParameterIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
std::string referencePath(double rate)
{
    return std::string(BREVANTO_GOLDEN_DIR) + "/render-" + std::to_string(static_cast<int>(rate)) + ".wav";
}

void checkAgainstReference(double rate)
{
    // The random source draws from rand(), which the plug-in never seeds: in a fresh process the
    // generator stands where srand(1) puts it. Setting that state here keeps the render the same
    // even if something in this process drew from the generator before.
    std::srand(1);
    const auto rendered = golden::render(rate);

    const char* update = std::getenv("BREVANTO_UPDATE_GOLDEN");
    if (update != nullptr && std::strcmp(update, "1") == 0)
    {
        ASSERT_TRUE(golden::writeWav(referencePath(rate), rendered));
        GTEST_SKIP() << "wrote " << referencePath(rate);
    }

    golden::Audio reference;
    ASSERT_TRUE(golden::readWav(referencePath(rate), reference)) << referencePath(rate);
    EXPECT_EQ(reference.sampleRate, rate);
    for (int ch = 0; ch < golden::channels; ++ch)
    {
        const auto& got = rendered.channel[ch];
        const auto& want = reference.channel[ch];
        ASSERT_EQ(got.size(), want.size());
        size_t differing = 0, first = got.size();
        for (size_t i = 0; i < got.size(); ++i)
            if (std::memcmp(&got[i], &want[i], sizeof(float)) != 0)
            {
                if (differing++ == 0)
                    first = i;
            }
        EXPECT_EQ(differing, 0u) << "channel " << ch << ": first difference at sample " << first << " ("
                                 << (first < got.size() ? got[first] : 0.0f) << " instead of "
                                 << (first < got.size() ? want[first] : 0.0f) << ")";
    }
}
} // namespace

TEST(GoldenRender, ScriptMovesEveryParameter)
{
    EXPECT_EQ(golden::automatedParameters().size(), static_cast<size_t>(ParameterIds::count));
}

TEST(GoldenRender, Matches44100)
{
    checkAgainstReference(44100.0);
}

TEST(GoldenRender, Matches48000)
{
    checkAgainstReference(48000.0);
}

TEST(GoldenRender, Matches96000)
{
    checkAgainstReference(96000.0);
}
