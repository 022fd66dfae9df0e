/*
 * Checks the response curves the engine works out for its bands and for their total: how many
 * points hold a value, what the values are, and how settings move them. The curve tests set
 * parameters on a Rig, call refreshCurves and only then read bandCurves and totalCurve. The
 * frequency limit test reads the designed filter sections instead. In a curve, -1.0 means no
 * value, both past the last point for the rate and throughout a band that is off.
 */
#include "engine/band_set.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"

namespace lindrel {
namespace {

using test::Rig;

// Stops at the first -1.0, so values after a gap go uncounted; the caller checks the tail itself.
int valuedPoints(const double* curve) {
  int n = 0;
  while (n < kCurvePoints && curve[n] != -1.0) ++n;
  return n;
}

TEST(BandCurves, PointCountsFollowTheHostRate) {
  // FAT leaves the count alone: 44100 gives 324 either way. Above 96000 it stays at 352, ending at
  // point 351.
  const struct { double rate; double fat; int count; } cases[] = {
      {44100, 0, 324}, {48000, 0, 327}, {96000, 0, 352}, {192000, 0, 352}, {44100, 1, 324}, {48000, 1, 327},
      {250000, 0, 324},  // out of range: 44100
  };
  for (const auto& c : cases) {
    Rig rig(c.rate);
    rig.set(kFat, c.fat);
    rig.restart();
    rig.eq.refreshCurves();
    EXPECT_EQ(valuedPoints(rig.eq.totalCurve), c.count) << c.rate << " fat " << c.fat;
    for (int i = c.count; i < kCurvePoints; ++i) ASSERT_EQ(rig.eq.totalCurve[i], -1.0);
  }
  EXPECT_NEAR(curveFrequency(0), 10.0, 1e-12);
  EXPECT_NEAR(curveFrequency(351), 41800, 100);
}

TEST(BandCurves, CurvesAreSectionMagnitudesAndTheTotalTheirProduct) {
  Rig rig;
  rig.set(kFat, 0.0);
  rig.restart();
  rig.set(kOutput, 0.75);
  rig.set(kLowCutSwitch, 1.0);
  rig.set(kLowCutType, 1.0);
  rig.set(kLowCutFreq, 0.4);
  rig.set(kMiddleSwitch, 1.0);
  rig.set(kMiddleGain, 0.8);
  rig.set(kHighShelfSwitch, 0.0);
  rig.eq.refreshCurves();
  const int count = curvePointCount(44100, false);
  for (int i = 0; i < count; ++i) {
    const double w = 6.283 * curveFrequency(i) / 44100;  // the curves' rounded 2 pi, as designed
    // Type 1.0 runs two sections in series, so their magnitudes multiply. Left and right sections
    // alternate, which puts the second left one two further on.
    const double cut = rig.eq.section(kLowCutSections).magnitudeAt(w) * rig.eq.section(kLowCutSections + 2).magnitudeAt(w);
    const double mid = rig.eq.section(kMiddleSections).magnitudeAt(w);
    ASSERT_DOUBLE_EQ(rig.eq.bandCurves[kLowCut][i], cut);
    ASSERT_DOUBLE_EQ(rig.eq.bandCurves[kMiddle][i], mid);
    ASSERT_EQ(rig.eq.bandCurves[kHighShelf][i], -1.0);  // off: no value, not in the total
    // The 2.0 is kOutput at 0.75. The tolerance is relative because the cut makes the low points
    // tiny.
    ASSERT_NEAR(rig.eq.totalCurve[i], 2.0 * cut * mid, 1e-12 * 2.0 * cut * mid + 1e-300);
  }
}

TEST(BandCurves, RangeScalesOnlyTheGainBands) {
  Rig rig;
  for (int b = 0; b < kBandCount; ++b) rig.set(bandSwitchIndex(b), 1.0);
  rig.set(kLowShelfGain, 1.0);
  rig.set(kMiddleGain, 0.0);
  rig.set(kLowCutFreq, 0.4);
  rig.set(kRange, 0.5);  // m = 0
  rig.eq.refreshCurves();
  for (int b = kLowShelf; b <= kHighShelf; ++b)
    for (int i = 0; i < 324; ++i) ASSERT_NEAR(rig.eq.bandCurves[b][i], 1.0, 1e-12) << b << " " << i;
  // Point 0 is 10 Hz, deep in the cut, which still works at m = 0.
  EXPECT_LT(rig.eq.bandCurves[kLowCut][0], 0.5);

  rig.set(kRange, 1.0 / 6.0);  // m = -1 mirrors
  rig.eq.refreshCurves();
  const double mirrored = rig.eq.bandCurves[kLowShelf][0];
  // These settings fit m = 3 * range - 1.5, giving 0.9999999 here, hence the looser tolerance.
  rig.set(kRange, 0.8333333);
  rig.eq.refreshCurves();
  EXPECT_NEAR(std::log(mirrored), -std::log(rig.eq.bandCurves[kLowShelf][0]), 1e-5);
}

TEST(BandCurves, CutFrequencyLimitFollowsTheProcessingRate) {
  Rig rig;
  rig.set(kHighCutFreq, 1.0);
  rig.set(kFat, 0.0);
  rig.restart();
  // 0.499 * 44100 = 22005.9 caps the setting; at 88200 the cap exceeds 30000, so the full setting
  // gets through.
  EXPECT_NEAR(rig.eq.section(kHighCutSections).frequency(), 22005.9, 1e-6);
  rig.set(kFat, 1.0);
  rig.restart();
  EXPECT_NEAR(rig.eq.section(kHighCutSections).frequency(), 30000, 1e-6);
  EXPECT_EQ(rig.eq.section(kHighCutSections).rate(), 88200);
}

}  // namespace
}  // namespace lindrel

namespace lindrel {
namespace {

// Changes only mark the curves due: many changes and one refresh give the curves that a refresh
// after each change gives.
TEST(BandCurves, OneRefreshAfterManyChangesEqualsARefreshAfterEach) {
  Rig eager;
  Rig lazy;
  // Middle goes on and later off, so a refresh must also clear a curve that held values.
  const struct { int index; double value; } changes[] = {
      {kLowCutSwitch, 1.0}, {kLowCutType, 1.0}, {kLowCutFreq, 0.3}, {kMiddleSwitch, 1.0}, {kMiddleGain, 0.9},
      {kRange, 0.7},        {kOutput, 0.6},     {kHighCutSwitch, 1.0}, {kHighCutType, 0.0}, {kMiddleSwitch, 0.0},
      {kFat, 1.0}};
  for (const auto& c : changes) {
    eager.set(c.index, c.value);
    lazy.set(c.index, c.value);
    if (c.index == kFat) {
      eager.restart();
      lazy.restart();
    }
    eager.eq.refreshCurves();
  }
  lazy.eq.refreshCurves();
  // Exact equality, unvalued points included: earlier refreshes may leave no trace, not even
  // rounding.
  for (int i = 0; i < kCurvePoints; ++i) {
    ASSERT_EQ(lazy.eq.totalCurve[i], eager.eq.totalCurve[i]) << i;
    for (int b = 0; b < kBandCount; ++b) ASSERT_EQ(lazy.eq.bandCurves[b][i], eager.eq.bandCurves[b][i]) << b << " " << i;
  }
}

}  // namespace
}  // namespace lindrel
