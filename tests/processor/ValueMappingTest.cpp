// The parameter stage: curve tables, lookups and the control values of one block.

#include "processor/ValueMapping.h"
#include "processor/BrevantoAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
constexpr float twoPi = 2.0f * 3.1415927f;
// Scale from angular cutoff to cutoffOmega; the other control values expected below do not involve
// it.
constexpr float ladderK = 1.0f / 88200.0f;

// The rule's double value at x = i * 0.01, rounded to the given decimals, as the nearest float.
float roundedRule(const std::function<double(double, int)>& rule, int i, int decimals)
{
    // Rounding goes through decimal text, so the result is the same float that the written literal
    // gives. LFOSpeed at i = 50 is about 4.7014, prints as 4.701 and reads back as 4.701f, which
    // allows exact comparison with the table. The longest texts, such as 5000.000, fit the buffer
    // easily.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, rule(i * 0.01, i));
    return std::strtof(text, nullptr);
}

// One curve with the formula it must follow. The table is held by reference, so the case checks
// the real curve and not a copy.
struct RuleCase
{
    const char* name;
    const Curve101& table;
    // Receives both x = i * 0.01 and the index i; a rule uses whichever it needs.
    std::function<double(double, int)> rule;
    int decimals;
    // Expected entries 0, 50 and 100 as plain literals. They do not pass through the rule, so a
    // mistake in the formula itself shows up as well.
    float t0, t50, t100;
};

// Each step is half a decibel around unity at entry 68: entry 100 is 10^0.8, rounded to 6.31.
// Entry 0 is forced to silence, because the formula alone would give about 0.02 there.
double level(double, int i)
{
    return i == 0 ? 0.0 : std::pow(10.0, (i - 68) / 40.0);
}

// The floor of 0.000001 keeps the curve above zero at x = 0, so the sum of two such values can
// serve as a divisor. At x = 1 floor and span add up to 1.
double modCurve(double x, int)
{
    return 0.000001 + 0.999999 * std::pow(x, 0.75);
}

const RuleCase ruleCases[] = {
    {"LFOSpeed", curves::LFOSpeed, [](double x, int) { return 0.1 + 29.9 * std::pow(x, 2.7); }, 3, 0.1f, 4.701f, 30.0f},
    {"LFOShape", curves::LFOShape, [](double x, int) { return 0.3 + 19.7 * std::pow(x, 3.5); }, 3, 0.3f, 2.041f, 20.0f},
    {"LFOPhase", curves::LFOPhase, [](double x, int) { return 0.5 * x; }, 3, 0.0f, 0.25f, 0.5f},
    {"RNDSpeed", curves::RNDSpeed, [](double x, int) { return 30.0 * std::pow(x, 2.7); }, 3, 0.0f, 4.617f, 30.0f},
    {"RNDShape", curves::RNDShape, [](double x, int) { return 30.0 - 29.5 * std::pow(x, 0.3); }, 3, 30.0f, 6.039f,
     0.5f},
    {"RNDEnvTo", curves::RNDEnvTo, [](double x, int) { return x; }, 2, 0.0f, 0.5f, 1.0f},
    {"ENVSpeed", curves::ENVSpeed, [](double x, int) { return 0.5 - 0.49 * x; }, 3, 0.5f, 0.255f, 0.01f},
    {"MODLfo", curves::MODLfo, modCurve, 6, 0.000001f, 0.594604f, 1.0f},
    {"MODRnd", curves::MODRnd, modCurve, 6, 0.000001f, 0.594604f, 1.0f},
    {"INPUTLevel", curves::INPUTLevel, level, 3, 0.0f, 0.355f, 6.31f},
    {"OUTPUTLevel", curves::OUTPUTLevel, level, 3, 0.0f, 0.355f, 6.31f},
    {"TONEFreq", curves::TONEFreq, [](double x, int) { return 500.0 + 4500.0 * std::pow(x, 2.7); }, 3, 500.0f,
     1192.519f, 5000.0f},
};

// A complete set of inputs for mapParameters without building a processor. Knobs are positions
// from 0 to 1, the sync speeds and the slope are choice indices, and switches are 0 or 1, all held
// as floats.
RawParameters defaults()
{
    RawParameters raw;
    raw.LFOSpeed = 0.2f;
    raw.LFOSyncSpeed = 7;
    raw.LFOShape = 0.5f;
    raw.LFOPhase = 0.5f;
    raw.RNDSpeed = 0.5f;
    raw.RNDSyncSpeed = 7;
    raw.RNDShape = 0.8f;
    raw.RNDEnvTo = 0.5f;
    raw.ENVSpeed = 0.5f;
    raw.ENVSens = 0;
    raw.TONEColor = 0.5f;
    raw.TONESlope = 0;
    raw.MODLfo = 0.5f;
    raw.MODRnd = 0.25f;
    raw.MAINMix = 0.5f;
    raw.MAINLag = 0.5f;
    // Entry 68 of the level curves is exactly 1, so both gains are neutral by default.
    raw.INPUTLevel = 0.68f;
    raw.OUTPUTLevel = 0.68f;
    raw.TONEFreq = 0.5f;
    raw.TONEQ = 0;
    raw.LFOSync = 0;
    raw.RNDSync = 0;
    raw.RNDBounce = 0;
    raw.TONEPre = 1;
    raw.TONEDry = 1;
    return raw;
}

// Starts from fresh defaults on each call, so a test states just the fields it changes and no
// change leaks into the next call.
RawParameters with(std::function<void(RawParameters&)> change)
{
    auto raw = defaults();
    change(raw);
    return raw;
}
} // namespace

TEST(CurveTables, EveryRuleEntryIsTheRoundedRuleValue)
{
    for (const auto& c : ruleCases)
    {
        SCOPED_TRACE(c.name);
        for (int i = 0; i <= 100; ++i)
            EXPECT_EQ(c.table[static_cast<size_t>(i)], roundedRule(c.rule, i, c.decimals)) << "entry " << i;
        // These literals tie the table to fixed numbers, independent of the rule above.
        EXPECT_EQ(c.table[0], c.t0);
        EXPECT_EQ(c.table[50], c.t50);
        EXPECT_EQ(c.table[100], c.t100);
    }
}

TEST(CurveTables, EnvSpeedPointsEndingInFiveAreTheListedValues)
{
    // 0.5 - 0.0049 i has a 5 in its fourth decimal here; these are the stored values.
    const int index[] = {5, 15, 25, 35, 45, 55, 65, 75, 85, 95};
    // The exact value is a tie at three decimals, so the side on which the double falls decides:
    // 0.4755 goes down to 0.475 while 0.3775 goes up to 0.378. Rewriting the rule in an
    // algebraically equal form can therefore flip entries.
    const float stored[] = {0.475f, 0.426f, 0.378f, 0.329f, 0.279f, 0.23f, 0.181f, 0.133f, 0.084f, 0.034f};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(curves::ENVSpeed[static_cast<size_t>(index[k])], stored[k]) << "entry " << index[k];
}

TEST(CurveTables, LevelCurveSteps)
{
    // The first step up from silence is 10^(-67/40), about 0.0211, stored as 0.021.
    EXPECT_EQ(curves::INPUTLevel[1], 0.021f);
    EXPECT_EQ(curves::INPUTLevel[68], 1.0f);
    EXPECT_EQ(curves::INPUTLevel[100], 6.31f);
}

TEST(CurveTables, ColourCurveIsASymmetricBell)
{
    EXPECT_EQ(curves::TONEColor[0], 1.0f);
    EXPECT_EQ(curves::TONEColor[23], 1.31f);
    EXPECT_EQ(curves::TONEColor[49], 2.042f);
    EXPECT_EQ(curves::TONEColor[50], 2.065f);
    for (size_t i = 0; i <= 100; ++i)
        EXPECT_EQ(curves::TONEColor[100 - i], curves::TONEColor[i]) << "entry " << i;
    // A strict rise up to entry 50, together with the mirror check above, implies a strict fall
    // after it, so 2.065 at the centre is the single maximum.
    for (size_t i = 1; i <= 50; ++i)
        EXPECT_GT(curves::TONEColor[i], curves::TONEColor[i - 1]) << "entry " << i;
}

TEST(ToneGrids, GainCompensationIsTheFloatOfEachPower)
{
    // Sixteen cells as four colour rows of four slopes: colour 0 with slope 3 uses entry 3 (2.3
    // dB), colour 1 with slope 3 uses entry 15 (0.8 dB). The power is computed in double and
    // narrowed once, which the exact comparison relies on.
    const double decibels[16] = {0.3, 1.3, 1.6, 2.3, 0.3, 1.8, 1.0, 4.3, 0.6, 1.0, 1.0, 1.2, 0.5, 0.6, 0.7, 0.8};
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(toneGrids::gainComp[i], static_cast<float>(std::pow(10.0, decibels[i] / 20.0))) << "entry " << i;
}

TEST(Lookups, CurveInterpolatesAndClampsAtTheEnds)
{
    Curve101 ramp{};
    // Squares are not linear, so interpolation can be told from the curve itself: position 10.5
    // must give 110.5, the mean of its neighbours, and not 10.5 * 10.5 = 110.25.
    for (size_t i = 0; i <= 100; ++i)
        ramp[i] = static_cast<float>(i * i);
    EXPECT_FLOAT_EQ(curveLookup101(0.0f, ramp), 0.0f);
    EXPECT_FLOAT_EQ(curveLookup101(0.105f, ramp), 110.5f); // halfway between 100 and 121
    EXPECT_EQ(curveLookup101(1.0f, ramp), 10000.0f);
    // Input above 1 must return the last entry and not read past the table.
    EXPECT_EQ(curveLookup101(1.5f, ramp), 10000.0f);
}

TEST(Lookups, GridIsBilinearAndSlopeIndexBlendsBarely)
{
    Grid4x4 g{};
    // Each cell holds its own index, so a result shows where the lookup landed. The first
    // coordinate selects the row, in strides of four: 0.5 * 3 = 1.5 lies between 4 and 8, giving
    // 6.
    for (size_t i = 0; i < 16; ++i)
        g[i] = static_cast<float>(i);
    EXPECT_FLOAT_EQ(lookupGrid4x4(0.5f, 0.0f, g), 6.0f); // halfway between rows 1 and 2
    EXPECT_FLOAT_EQ(lookupGrid4x4(1.0f, 1.0f, g), 15.0f);
    EXPECT_FLOAT_EQ(lookupGrid4x4(2.0f, 2.0f, g), 15.0f);
    // Index 3 times 0.3333333 lands just below column 3.
    const float y = 3.0f * 0.3333333f;
    // The result is a hair under 3 because a trace of column 2 is mixed in; comparing slope
    // results exactly with a cell would fail.
    const float v = lookupGrid4x4(0.0f, y, g);
    EXPECT_LT(v, 3.0f);
    EXPECT_NEAR(v, 3.0f, 1e-6);
}

TEST(ParameterMapping, DefaultsGiveTheListedControlValues)
{
    // The tree's own defaults: they lie on the framework's 0.01 grid, a float step away from the
    // literals (0.2 is read as 0.199999988).
    auto p = std::make_unique<BrevantoAudioProcessor>();
    const auto cv = mapParameters(readRawParameters(p->apvts), ladderK);
    // LFOSpeed at 0.2 is 0.1 + 29.9 * 0.2^2.7, about 0.4877, stored as 0.488. The tolerance
    // absorbs the interpolation caused by the position being a float step off the entry.
    EXPECT_NEAR(cv.lfoRateHz, 0.488f, 1e-6);
    EXPECT_NEAR(cv.lfoShape, 2.041f, 1e-6);
    EXPECT_NEAR(cv.lfoWidth, 0.25f, 1e-7);
    EXPECT_NEAR(cv.rndRateHz, 4.617f, 1e-6);
    EXPECT_FALSE(cv.rndOff);
    EXPECT_NEAR(cv.rndSmoothHz, 2.41f, 1e-6);
    EXPECT_NEAR(cv.rndSmoothQ, 0.707f, 1e-7);
    EXPECT_EQ(cv.envToDepth, 0.5f);
    EXPECT_EQ(cv.envToSpeed, 0.5f);
    // The rate is the reciprocal of the curve time plus 0.00001: the curve gives 0.255 at the
    // centre, hence 1 / 0.25501.
    EXPECT_NEAR(cv.envRate, 1.0 / 0.25501, 1e-4);
    EXPECT_NEAR(cv.envRate, 3.9214f, 5e-5);
    EXPECT_EQ(cv.envSens, 0.0f);
    // Each weight is its own curve value squared over the sum of both. With 0.594604 for the LFO
    // and 0.353554 for the random source the sum is 0.948158, giving 0.37289 and 0.13184.
    EXPECT_NEAR(cv.lfoWeight, 0.37289f, 5e-6);
    EXPECT_NEAR(cv.rndWeight, 0.13184f, 5e-6);
    EXPECT_EQ(cv.wetGain, 0.5f);
    EXPECT_EQ(cv.dryPost, 0.5f);
    EXPECT_EQ(cv.dryToCore, 0.5f);
    EXPECT_EQ(cv.lagDepth, 0.5f);
    EXPECT_EQ(cv.inputGain, 1.0f);
    EXPECT_EQ(cv.outputGain, 1.0f);
    EXPECT_EQ(cv.colourGain, 2.065f);
    EXPECT_EQ(cv.resonance, 0.0f);
    // The frequency curve gives 1192.519 at the centre, and colour 0.5 scales it by 0.625, halfway
    // between the factors 1 and 0.25 at the colour ends.
    EXPECT_NEAR(cv.cutoffOmega, twoPi * 745.324f * ladderK, 1e-7);
    EXPECT_NEAR(cv.m[0], 0.4995f, 1e-6);
    EXPECT_NEAR(cv.m[1], 1.0f, 1e-6);
    EXPECT_EQ(cv.m[2], 0.0f);
    EXPECT_EQ(cv.m[3], 0.0f);
    EXPECT_EQ(cv.m[4], 0.0f);
    // Colour 0.5 lies halfway between rows 1 and 2, so this is the mean of the 0.3 dB and 0.6 dB
    // gains: (1.0351 + 1.0715) / 2 = 1.0533.
    EXPECT_NEAR(cv.gainComp, 1.0533f, 5e-5);
    EXPECT_EQ(cv.lfoSyncFactor, 1.0f);
    EXPECT_EQ(cv.rndSyncFactor, 1.0f);
    EXPECT_FALSE(cv.lfoSynced);
    EXPECT_FALSE(cv.rndSynced);
    EXPECT_EQ(cv.tonePre, 1.0f);
    EXPECT_EQ(cv.toneDry, 1.0f);
}

TEST(ParameterMapping, EndsOfTheRanges)
{
    EXPECT_EQ(mapParameters(with([](auto& r) { r.LFOSpeed = 1; }), ladderK).lfoRateHz, 30.0f);
    // At colour 0 the cutoff keeps the full 5000 Hz from the end of the frequency curve.
    EXPECT_EQ(mapParameters(with(
                                [](auto& r)
                                {
                                    r.TONEColor = 0;
                                    r.TONEFreq = 1;
                                }),
                            ladderK)
                  .cutoffOmega,
              5000.0f * 1.0f * 2.0f * 3.1415927f * ladderK);
    // At colour 1 the same knob position is scaled down to a quarter, 1250 Hz.
    EXPECT_NEAR(mapParameters(with(
                                  [](auto& r)
                                  {
                                      r.TONEColor = 1;
                                      r.TONEFreq = 1;
                                  }),
                              ladderK)
                    .cutoffOmega,
                twoPi * 1250.0f * ladderK, 1e-9);
    EXPECT_EQ(mapParameters(with([](auto& r) { r.INPUTLevel = 0; }), ladderK).inputGain, 0.0f);
    EXPECT_EQ(mapParameters(with([](auto& r) { r.INPUTLevel = 0.01f; }), ladderK).inputGain, 0.021f);
    EXPECT_EQ(mapParameters(with([](auto& r) { r.OUTPUTLevel = 0.68f; }), ladderK).outputGain, 1.0f);
    EXPECT_EQ(mapParameters(with([](auto& r) { r.ENVSens = 1; }), ladderK).envSens, 12.0f);
    EXPECT_EQ(mapParameters(with([](auto& r) { r.TONEQ = 1; }), ladderK).resonance, 2.0f);
    EXPECT_EQ(mapParameters(with([](auto& r) { r.RNDBounce = 1; }), ladderK).rndSmoothQ, 2.0f);
    // Choice indices select a factor on the beat rate: index 12 gives 8 cycles per beat, and index
    // 0 one cycle in 8 beats.
    EXPECT_EQ(mapParameters(with([](auto& r) { r.LFOSyncSpeed = 12; }), ladderK).lfoSyncFactor, 8.0f);
    EXPECT_EQ(mapParameters(with([](auto& r) { r.RNDSyncSpeed = 0; }), ladderK).rndSyncFactor, 0.125f);
}

// Off must be decided from the knob and not from the rate. At 0.01 the curve gives about 0.0001,
// which is stored as 0, yet the source still counts as on.
TEST(ParameterMapping, RandomSourceSwitchesOffOnlyBelowOnePercent)
{
    const auto off = mapParameters(with([](auto& r) { r.RNDSpeed = 0; }), ladderK);
    EXPECT_TRUE(off.rndOff);
    const auto slow = mapParameters(with([](auto& r) { r.RNDSpeed = 0.01f; }), ladderK);
    EXPECT_FALSE(slow.rndOff);
    EXPECT_EQ(slow.rndRateHz, 0.0f);
}

TEST(ParameterMapping, ModulationWeightsNeverDivideByZero)
{
    const auto both0 = mapParameters(with(
                                         [](auto& r)
                                         {
                                             r.MODLfo = 0;
                                             r.MODRnd = 0;
                                         }),
                                     ladderK);
    // Both curves sit at their floor: 0.000001 squared over 0.000002 is 0.0000005. Without the
    // floor this would be 0 / 0.
    EXPECT_FLOAT_EQ(both0.lfoWeight, 0.0000005f);
    EXPECT_FLOAT_EQ(both0.rndWeight, 0.0000005f);
    const auto both1 = mapParameters(with(
                                         [](auto& r)
                                         {
                                             r.MODLfo = 1;
                                             r.MODRnd = 1;
                                         }),
                                     ladderK);
    EXPECT_EQ(both1.lfoWeight, 0.5f);
    EXPECT_EQ(both1.rndWeight, 0.5f);
    const auto lfoOnly = mapParameters(with(
                                           [](auto& r)
                                           {
                                               r.MODLfo = 1;
                                               r.MODRnd = 0;
                                           }),
                                       ladderK);
    // The full LFO gives 1 / 1.000001, and the idle source keeps only its squared floor, about
    // 1e-12.
    EXPECT_NEAR(lfoOnly.lfoWeight, 0.999999f, 1e-7);
    EXPECT_NEAR(lfoOnly.rndWeight, 1e-12f, 1e-13);
    // With the LFO weight at its floor, moving MOD RND moves the LFO weight only in the twelfth decimal.
    const auto a = mapParameters(with(
                                     [](auto& r)
                                     {
                                         r.MODLfo = 0;
                                         r.MODRnd = 0.5f;
                                     }),
                                 ladderK);
    const auto b = mapParameters(with(
                                     [](auto& r)
                                     {
                                         r.MODLfo = 0;
                                         r.MODRnd = 0.9f;
                                     }),
                                 ladderK);
    // The two weights are about 1.7e-12 and 1.1e-12, so the limit leaves room for rounding but not
    // for a real influence.
    EXPECT_LT(std::fabs(a.lfoWeight - b.lfoWeight), 1e-11f);
}

// The dry share after the core is 1 - mix whatever the switch says; the switch only decides
// whether the core receives the same share or 0. For mix 0.3 that is 0.7 or nothing.
TEST(ParameterMapping, ToneDrySelectsTheDelayCoreDryShare)
{
    for (float mix : {0.0f, 0.3f, 1.0f})
    {
        const auto off = mapParameters(with(
                                           [mix](auto& r)
                                           {
                                               r.TONEDry = 0;
                                               r.MAINMix = mix;
                                           }),
                                       ladderK);
        EXPECT_EQ(off.dryToCore, 0.0f);
        EXPECT_EQ(off.dryPost, 1.0f - mix);
        EXPECT_EQ(off.wetGain, mix);
        const auto on = mapParameters(with(
                                          [mix](auto& r)
                                          {
                                              r.TONEDry = 1;
                                              r.MAINMix = mix;
                                          }),
                                      ladderK);
        EXPECT_EQ(on.dryToCore, 1.0f - mix);
        EXPECT_EQ(on.dryPost, 1.0f - mix);
    }
}

TEST(ParameterMapping, ColourAndSlopeWeights)
{
    // Fully low-pass at the steepest slope takes the last tap alone, so the other four weights
    // vanish.
    const auto lowPass24 = mapParameters(with(
                                             [](auto& r)
                                             {
                                                 r.TONEColor = 0;
                                                 r.TONESlope = 3;
                                             }),
                                         ladderK);
    EXPECT_NEAR(lowPass24.m[0], 0.0f, 1e-6);
    EXPECT_NEAR(lowPass24.m[1], 0.0f, 1e-6);
    EXPECT_NEAR(lowPass24.m[2], 0.0f, 1e-6);
    EXPECT_NEAR(lowPass24.m[3], 0.0f, 1e-6);
    EXPECT_NEAR(lowPass24.m[4], 1.0f, 1e-6);
    EXPECT_NEAR(lowPass24.gainComp, std::pow(10.0f, 2.3f / 20.0f), 1e-6);

    const auto highPass24 = mapParameters(with(
                                              [](auto& r)
                                              {
                                                  r.TONEColor = 1;
                                                  r.TONESlope = 3;
                                              }),
                                          ladderK);
    // Fully high-pass needs the coefficients of a fourth power. They are stored as magnitudes,
    // without the alternating signs of (1 - x)^4.
    const float binomial[5] = {1, 4, 6, 4, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(highPass24.m[i], binomial[i], 2e-6) << "m" << i;
    EXPECT_NEAR(highPass24.gainComp, std::pow(10.0f, 0.8f / 20.0f), 1e-6);
    EXPECT_EQ(highPass24.colourGain, 1.0f);
}

// Table entries are rounded to three decimals, so the first step of the LFO speed, about 0.10012,
// is stored as 0.1 just like entry 0.
TEST(ParameterMapping, SmallMovesMapToTheSameValue)
{
    const auto a = mapParameters(with([](auto& r) { r.LFOSpeed = 0; }), ladderK);
    const auto b = mapParameters(with([](auto& r) { r.LFOSpeed = 0.01f; }), ladderK);
    EXPECT_EQ(a.lfoRateHz, 0.1f);
    EXPECT_EQ(b.lfoRateHz, 0.1f);
}

TEST(ParameterMapping, ReadsEachParameterIntoItsOwnField)
{
    // The order must match the processor's parameter list, since index i is used for both. A new,
    // removed or moved parameter needs the same change here and in the two loop limits.
    float RawParameters::*const fields[] = {
        &RawParameters::LFOSpeed,   &RawParameters::LFOSyncSpeed, &RawParameters::LFOShape,  &RawParameters::LFOPhase,
        &RawParameters::RNDSpeed,   &RawParameters::RNDSyncSpeed, &RawParameters::RNDShape,  &RawParameters::RNDEnvTo,
        &RawParameters::ENVSpeed,   &RawParameters::ENVSens,      &RawParameters::TONEColor, &RawParameters::TONESlope,
        &RawParameters::MODLfo,     &RawParameters::MODRnd,       &RawParameters::MAINMix,   &RawParameters::MAINLag,
        &RawParameters::INPUTLevel, &RawParameters::OUTPUTLevel,  &RawParameters::TONEFreq,  &RawParameters::TONEQ,
        &RawParameters::LFOSync,    &RawParameters::RNDSync,      &RawParameters::RNDBounce, &RawParameters::TONEPre,
        &RawParameters::TONEDry,
    };
    auto p = std::make_unique<BrevantoAudioProcessor>();
    const auto& params = p->getParameters();
    // Fatal on purpose: the loops below index both lists up to 24.
    ASSERT_EQ(params.size(), 25);
    const auto before = readRawParameters(p->apvts);
    for (int i = 0; i < 25; ++i)
    {
        auto* param = params[i];
        const float old = param->getValue();
        // Jumps to the far end, so the value is sure to change: 0.68 goes to 0, and 0.5 or less
        // goes to 1.
        param->setValueNotifyingHost(old > 0.5f ? 0.0f : 1.0f);
        const auto raw = readRawParameters(p->apvts);
        for (int j = 0; j < 25; ++j)
        {
            // Checking every field for each move finds swapped fields as well as one parameter
            // feeding two.
            if (j == i)
                EXPECT_NE(raw.*fields[j], before.*fields[j]) << "parameter " << i;
            else
                EXPECT_EQ(raw.*fields[j], before.*fields[j]) << "parameter " << j << " moved with " << i;
        }
        // Restored so that the next round again differs from the baseline in one parameter only.
        param->setValueNotifyingHost(old);
    }
}
