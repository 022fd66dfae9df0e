/*
 * Checks the rules that turn a normalised parameter value into hertz, decibels, Q or a mode, and
 * the rules that turn it back. The first three tests call the free functions directly: forward
 * rules against fixed numbers, skew exponents against fixed numbers, and inverse rules by passing
 * their result through the matching forward rule. The last test goes through an engine held by the
 * fixture and shows what is stored and derived for values outside the range, non-finite values and
 * unknown indices.
 */
#include "engine/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine_fixture.h"

namespace lindrel {
namespace {

// A tolerance of 0 demands exact equality, because EXPECT_NEAR passes when the difference is no
// larger than the tolerance. It suits switches and stepped values, where a near miss would be
// another step.
struct MappingCase {
  int index;
  double v;
  double expected;
  double tolerance;
};

TEST(Parameters, DerivedValuesFollowTheirRules) {
  // LimSat has eight steps of 1/8: 0.124 gives 0, 0.125 gives 1, and 1.0 gives 7 because 8 would
  // be past the last mode. Gains follow a signed square law: v = 0.25 lies halfway below the
  // centre, so 24 * 0.5 * 0.5 gives -6 dB. The cut Q grows by a factor of 4 over the range, so v =
  // 0.5 doubles the lowest value.
  const MappingCase cases[] = {
      {kPower, 0.5, 1, 0},          {kPower, 0.4999, 0, 0},        {kLowCutSwitch, 0.5, 1, 0},
      {kLowCutSwitch, 0.4999, 0, 0}, {kLowCutType, 1.0, 1, 0},      {kRange, 0.5, 0, 1e-12},
      {kRange, 0.0, -1.5, 1e-12},    {kLimSat, 1.0, 7, 0},          {kLimSat, 0.124, 0, 0},
      {kLimSat, 0.125, 1, 0},        {kLimSat, -0.3, 0, 0},         {kOutput, 0.0, 1.0 / 16, 1e-15},
      {kOutput, 1.0, 16, 1e-12},     {kOutput, 0.75, 2, 1e-12},     {kOutput, 0.5, 1, 0},
      {kLowCutFreq, 0.0, 10, 1e-12}, {kLowCutFreq, 1.0, 20000, 1e-8}, {kHighCutFreq, 1.0, 30000, 1e-8},
      {kLowCutQ, 0.0, 0.3535533905932738, 1e-12}, {kLowCutQ, 0.5, 0.7071067811865476, 1e-12},
      {kLowCutQ, 1.0, 1.4142135623730951, 1e-12}, {kLowShelfQ, 0.5, 0.5, 1e-12},
      {kLowShelfFreq, 0.0, 20, 1e-12}, {kLowShelfFreq, 0.5, 100, 1e-9}, {kLowShelfFreq, 1.0, 2000, 1e-9},
      {kLowMidFreq, 0.5, 250, 1e-9},  {kLowMidFreq, 1.0, 16000, 1e-8}, {kMiddleFreq, 0.5, 1000, 1e-9},
      {kHighMidFreq, 0.5, 4000, 1e-8}, {kHighShelfFreq, 0.5, 10000, 1e-8}, {kHighShelfFreq, 0.0, 300, 1e-12},
      {kLowMidQ, 0.0, 0.05, 1e-15},   {kLowMidQ, 1.0, 20, 1e-12},    {kLowMidQ, 0.5, 0.406, 5e-4},
      {kMiddleQ, 0.5, 0.2585, 5e-4},  {kHighMidQ, 0.5, 0.406, 5e-4}, {kLowShelfGain, 1.0, 24, 0},
      {kLowShelfGain, 0.0, -24, 0},   {kMiddleGain, 0.25, -6, 1e-12}, {kScale, 0.0, 0.2, 0},
      {kScale, 0.25, 0.5, 0},         {kScale, 0.5, 0.5, 0},         {kScale, 0.75, 1.0, 0},
      {kScale, static_cast<double>(0.01f), 0.2, 0}, {kScale, static_cast<double>(0.51f), 0.5, 0},
  };
  for (const MappingCase& c : cases)
    EXPECT_NEAR(derivedValue(c.index, c.v), c.expected, c.tolerance) << "index " << c.index << " v " << c.v;
}

TEST(Parameters, SkewExponentsMatchTheirMidpoints) {
  // The arguments are the lowest frequency, the ratio of highest to lowest, and the frequency
  // wanted at v = 0.5. The exponent e solves low * ratio^(0.5^e) = mid. Here ln(100/20) / ln(100)
  // = 0.3495, and log2(1 / 0.3495) = 1.5167. A midpoint below the geometric mean gives an exponent
  // above 1, a midpoint above it one below 1.
  EXPECT_NEAR(skewExponent(20, 100, 100), 1.516697549907832, 1e-14);
  EXPECT_NEAR(skewExponent(16, 1000, 250), 1.3293771407889625, 1e-14);
  EXPECT_NEAR(skewExponent(20, 1000, 1000), 0.820302119051102, 1e-14);
  EXPECT_NEAR(skewExponent(24, 1000, 4000), 0.4332018908372704, 1e-14);
  EXPECT_NEAR(skewExponent(300, 100, 10000), 0.3931989239310927, 1e-14);
}

// Each inverse rule undoes its forward rule across the parameter's range; the mid values of the
// skewed rules land on v = 0.5. Programs and typed values are written with these inverses.
TEST(Parameters, InverseRulesUndoTheForwardRules) {
  // Lambdas without captures convert to plain function pointers, so Range fits the same row type.
  // Its forward rule returns a factor, and the 100 brings that back to percent.
  const struct {
    const char* rule;
    double (*inverse)(double);
    double (*forward)(double);
    std::vector<double> values;
  } rows[] = {
      {"Range", [](double p) { return rangeValue(p); }, [](double v) { return 100.0 * rangeFactor(v); },
       {-150, -100, 0, 100, 150}},
      {"gains", squareLawValue, squareLawDecibels, {-24, -12, -0.55, 0, 1.25, 7.96, 24}},
      {"LowCut Freq", lowCutFrequencyValue, lowCutFrequency, {10, 34, 396, 20000}},
      {"HighCut Freq", highCutFrequencyValue, highCutFrequency, {10, 2020, 9550, 30000}},
      {"cut Q", cutQValue, cutQ, {0.3536, 0.46, 0.71, 1.41}},
      {"shelf Q", shelfQValue, shelfQ, {0.355, 0.5, 0.78, 1.41}},
      {"LowShlf Freq", lowShelfFrequencyValue, lowShelfFrequency, {20, 63, 100, 474, 2000}},
      {"LowMid Freq", lowMidFrequencyValue, lowMidFrequency, {16, 30, 250, 1250, 16000}},
      {"Middle Freq", middleFrequencyValue, middleFrequency, {20, 80, 1000, 3500, 20000}},
      {"HighMid Freq", highMidFrequencyValue, highMidFrequency, {24, 150, 4000, 8260, 24000}},
      {"HghShlf Freq", highShelfFrequencyValue, highShelfFrequency, {300, 3550, 10000, 30000}},
      {"LowMid and HighMid Q", lowMidQValue, lowMidQ, {0.05, 0.11, 0.41, 2, 9.61, 20}},
      {"Middle Q", middleQValue, middleQ, {0.05, 0.08, 0.26, 20}},
  };
  for (const auto& row : rows)
    for (double x : row.values) {
      const double v = row.inverse(x);
      // The ends of a range may round to just outside 0 or 1, so the bounds leave a margin of
      // 1e-12.
      EXPECT_GE(v, -1e-12) << row.rule << " " << x;
      EXPECT_LE(v, 1.0 + 1e-12) << row.rule << " " << x;
      // The tolerance is relative above 1 and absolute below: 20000 may be off by 2e-5, while 0.05
      // may be off by 1e-9.
      EXPECT_NEAR(row.forward(v), x, 1e-9 * std::max(1.0, std::abs(x))) << row.rule << " " << x;
    }
  // The clamp sits between the two rules as it does in the engine, so a mode's value must still
  // select that mode after being limited.
  for (int mode = kThru; mode <= kSatHard; ++mode) EXPECT_EQ(limSatMode(clampLimSat(limSatValue(mode))), mode);

  // The round trips above would also pass if both directions shared a wrong exponent. Pinning the
  // midpoints to 0.5 rules that out.
  const struct {
    double (*inverse)(double);
    double mid;
  } mids[] = {{lowShelfFrequencyValue, 100},  {lowMidFrequencyValue, 250},     {middleFrequencyValue, 1000},
              {highMidFrequencyValue, 4000},  {highShelfFrequencyValue, 10000}, {shelfQValue, 0.5}};
  for (const auto& m : mids) EXPECT_NEAR(m.inverse(m.mid), 0.5, 1e-12) << m.mid;
  // The range factor is 3v - 1.5, so 100 percent needs v = 2.5 / 3.
  EXPECT_NEAR(rangeValue(100), 0.8333333333333334, 1e-15);
  // Below the lowest Q the roots stay real: 0, not NaN.
  EXPECT_EQ(shelfQValue(0.3), 0.0);
  EXPECT_EQ(middleQValue(0.01), 0.0);
}

TEST(Parameters, NamesAndProperties) {
  EXPECT_STREQ(parameterName(0), "Power");
  EXPECT_STREQ(parameterName(28), "HghShlf");
  EXPECT_STREQ(parameterName(35), "FltType");
  EXPECT_STREQ(parameterName(36), "Scale");
  EXPECT_STREQ(parameterName(37), "   ");
  EXPECT_STREQ(parameterName(-1), "   ");

  for (int index : {0, 2, 3, 4, 8, 11, 12, 16, 20, 24, 28, 32, 35}) {
    ParameterProperties p;
    ASSERT_TRUE(parameterProperties(index, p)) << index;
    EXPECT_EQ(p.flags, 5);
    EXPECT_EQ(p.stepFloat, 1.0f);
    EXPECT_EQ(p.smallStepFloat, 1.0f);
    EXPECT_EQ(p.largeStepFloat, 1.0f);
    EXPECT_STREQ(p.label, parameterName(index));
  }
  ParameterProperties p;
  ASSERT_TRUE(parameterProperties(kHighCutSwitch, p));
  EXPECT_STREQ(p.shortLabel, "HighCut");
  // A refused index must leave the caller's struct as it was; the 99 would reveal a write.
  for (int index : {1, 5, 6, 9, 36, 37}) {
    ParameterProperties untouched;
    untouched.flags = 99;
    EXPECT_FALSE(parameterProperties(index, untouched)) << index;
    EXPECT_EQ(untouched.flags, 99);
  }
}

TEST(Parameters, EngineStoresLimitsAndIgnores) {
  test::Rig rig;
  Equaliser& eq = rig.eq;
  rig.set(kLimSat, 1.0);
  // LimSat is limited to 7/8, the lowest value that selects its last mode.
  EXPECT_EQ(eq.getParameter(kLimSat), 0.875f);
  rig.set(kLimSat, -2.0);
  EXPECT_EQ(eq.getParameter(kLimSat), 0.0f);

  rig.set(kLowMidFreq, 0.3);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    // Non-finite values are dropped, so the 0.3 set before the loop has to survive all three.
    eq.setParameter(kLowMidFreq, bad);
    EXPECT_EQ(eq.getParameter(kLowMidFreq), 0.3f);
  }

  rig.set(kLowCutFreq, 7.0);
  // Other values may pass the range by a quarter at either end, which leaves room for slightly
  // negative ones such as the LowCut Q below.
  EXPECT_EQ(eq.getParameter(kLowCutFreq), 1.25f);
  rig.set(kLowCutFreq, -7.0);
  EXPECT_EQ(eq.getParameter(kLowCutFreq), -0.25f);

  // Fractional powers of a negative value derive from 0.
  rig.set(kLowMidFreq, -0.2);
  EXPECT_DOUBLE_EQ(eq.getParameterValue(kLowMidFreq), 16.0);
  rig.set(kMiddleQ, -0.2);
  EXPECT_DOUBLE_EQ(eq.getParameterValue(kMiddleQ), 0.05);
  // Factory programs hold a LowCut Q just below 0: it extrapolates.
  rig.set(kLowCutQ, -0.0073);
  // 0.35355 * 4^-0.0073 is about 0.35.
  EXPECT_NEAR(eq.getParameterValue(kLowCutQ), 0.35, 0.001);

  EXPECT_EQ(eq.getParameter(kResetAll), 0.0f);
  EXPECT_EQ(eq.getParameter(40), 0.0f);
  EXPECT_EQ(eq.getParameterValue(kFat), 0.0);
  EXPECT_EQ(eq.getParameterValue(40), 0.0);
}

}  // namespace
}  // namespace lindrel
