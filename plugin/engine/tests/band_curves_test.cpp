/*
 * Checks the response curves the engine keeps per band and in total against the filter sections
 * behind them. Tests set normalised parameters on a Rig and read the curve arrays straight
 * afterwards, so they rely on setParameter redrawing them. A change of FAT or host rate counts
 * only after restart(). The value -1.0 marks a point that has no value.
 */
#include "engine/band_set.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"

namespace lindrel {
namespace {

using test::Rig;

int valuedPoints(const double* curve) {
  int n = 0;
  while (n < kCurvePoints && curve[n] != -1.0) ++n;
  return n;
}

TEST(BandCurves, PointCountsFollowTheHostRate) {
  // FAT leaves the count alone: 44100 gives 324 either way, so the host rate decides, not the
  // doubled one. Half of 96000 already lies above index 351 at about 41.8 kHz, so 192000 adds no
  // points.
  const struct { double rate; double fat; int count; } cases[] = {
      {44100, 0, 324}, {48000, 0, 327}, {96000, 0, 352}, {192000, 0, 352}, {44100, 1, 324}, {48000, 1, 327},
      {250000, 0, 324},  // out of range: 44100
  };
  for (const auto& c : cases) {
    Rig rig(c.rate);
    rig.set(kFat, c.fat);
    rig.restart();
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
  const int count = curvePointCount(44100, false);
  for (int i = 0; i < count; ++i) {
    const double w = 6.283 * curveFrequency(i) / 44100;  // the curves' rounded 2 pi, as designed
    // This cut type runs two sections in series, so their magnitudes multiply. The second is at +2
    // because +1 is the right channel's.
    const double cut = rig.eq.section(kLowCutSections).magnitudeAt(w) * rig.eq.section(kLowCutSections + 2).magnitudeAt(w);
    const double mid = rig.eq.section(kMiddleSections).magnitudeAt(w);
    ASSERT_DOUBLE_EQ(rig.eq.bandCurves[kLowCut][i], cut);
    ASSERT_DOUBLE_EQ(rig.eq.bandCurves[kMiddle][i], mid);
    ASSERT_EQ(rig.eq.bandCurves[kHighShelf][i], -1.0);  // off: no value, not in the total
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
  for (int b = kLowShelf; b <= kHighShelf; ++b)
    for (int i = 0; i < 324; ++i) ASSERT_NEAR(rig.eq.bandCurves[b][i], 1.0, 1e-12) << b << " " << i;
  EXPECT_LT(rig.eq.bandCurves[kLowCut][0], 0.5);

  rig.set(kRange, 1.0 / 6.0);  // m = -1 mirrors
  // Copied out because the next set redraws the curve. With m = 3v - 1.5, 1/6 gives -1 and 5/6
  // gives +1, so the logarithms are opposite.
  const double mirrored = rig.eq.bandCurves[kLowShelf][0];
  rig.set(kRange, 0.8333333);
  EXPECT_NEAR(std::log(mirrored), -std::log(rig.eq.bandCurves[kLowShelf][0]), 1e-5);
}

TEST(BandCurves, CutFrequencyLimitFollowsTheProcessingRate) {
  Rig rig;
  rig.set(kHighCutFreq, 1.0);
  rig.set(kFat, 0.0);
  rig.restart();
  // 22005.9 is 0.499 of 44100. With FAT the same share of 88200 is 44011.8, above the control's 30
  // kHz top, so the top applies.
  EXPECT_NEAR(rig.eq.section(kHighCutSections).frequency(), 22005.9, 1e-6);
  rig.set(kFat, 1.0);
  rig.restart();
  EXPECT_NEAR(rig.eq.section(kHighCutSections).frequency(), 30000, 1e-6);
  EXPECT_EQ(rig.eq.section(kHighCutSections).rate(), 88200);
}

}  // namespace
}  // namespace lindrel
