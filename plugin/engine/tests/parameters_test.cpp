#include "engine/parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine_fixture.h"

namespace lindrel {
namespace {

struct MappingCase {
  int index;
  double v;
  double expected;
  double tolerance;
};

TEST(Parameters, DerivedValuesFollowTheirRules) {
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
  EXPECT_NEAR(skewExponent(20, 100, 100), 1.516697549907832, 1e-14);
  EXPECT_NEAR(skewExponent(16, 1000, 250), 1.3293771407889625, 1e-14);
  EXPECT_NEAR(skewExponent(20, 1000, 1000), 0.820302119051102, 1e-14);
  EXPECT_NEAR(skewExponent(24, 1000, 4000), 0.4332018908372704, 1e-14);
  EXPECT_NEAR(skewExponent(300, 100, 10000), 0.3931989239310927, 1e-14);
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
  EXPECT_EQ(eq.getParameter(kLimSat), 0.875f);
  rig.set(kLimSat, -2.0);
  EXPECT_EQ(eq.getParameter(kLimSat), 0.0f);

  rig.set(kLowMidFreq, 0.3);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    eq.setParameter(kLowMidFreq, bad);
    EXPECT_EQ(eq.getParameter(kLowMidFreq), 0.3f);
  }

  rig.set(kLowCutFreq, 7.0);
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
  EXPECT_NEAR(eq.getParameterValue(kLowCutQ), 0.35, 0.001);

  EXPECT_EQ(eq.getParameter(kResetAll), 0.0f);
  EXPECT_EQ(eq.getParameter(40), 0.0f);
  EXPECT_EQ(eq.getParameterValue(kFat), 0.0);
  EXPECT_EQ(eq.getParameterValue(40), 0.0);
}

}  // namespace
}  // namespace lindrel
