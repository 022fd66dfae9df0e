/*
 * Checks the numbers behind a response plot: levels computed from an impulse response, the
 * frequencies to compute them at, and the decibel axis that holds the curves. Expected levels come
 * from closed formulas.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "magnitude_response.h"
#include "response_plot.h"

using namespace lindrel::tool;

namespace {

TEST(MagnitudeResponse, KnownFilters) {
  const double rate = 44100.0;
  const std::vector<double> frequencies = {10.0, 100.0, 1000.0, 5000.0, 11025.0, 20000.0};
  // y = (x[n] + x[n-1]) / 2 after a delay of 7 samples: |H| = cos(w / 2), whatever the delay.
  std::vector<float> average(64, 0.0f);
  // The impulse's height, 0.1, is passed below and divided out, so each tap counts as 0.5. At
  // 11025 Hz the level is 20 log10(cos(pi/4)), about -3.01 dB.
  average[7] = 0.05f;
  average[8] = 0.05f;
  const auto db = magnitudeResponseDb(average, 0.1, rate, frequencies);
  for (size_t i = 0; i < frequencies.size(); ++i) {
    const double expected = 20.0 * std::log10(std::cos(M_PI * frequencies[i] / rate));
    EXPECT_NEAR(db[i], expected, 0.01) << frequencies[i];
  }
  // A plain gain of one half: -6.02 dB everywhere.
  const auto half = magnitudeResponseDb({0.0f, 0.5f}, 1.0, rate, frequencies);
  for (const double value : half) EXPECT_NEAR(value, -6.0206, 1e-3);
}

TEST(MagnitudeResponse, LogSpacedFrequencies) {
  const auto frequencies = logSpacedFrequencies(10.0, 22000.0, 5);
  ASSERT_EQ(frequencies.size(), 5u);
  EXPECT_DOUBLE_EQ(frequencies.front(), 10.0);
  EXPECT_NEAR(frequencies.back(), 22000.0, 1e-9);
  // Equal ratios, not equal differences: each step multiplies by the fourth root of 2200, about
  // 6.85.
  EXPECT_NEAR(frequencies[1] / frequencies[0], frequencies[4] / frequencies[3], 1e-9);
}

TEST(ResponsePlot, AxisFitsTheCurves) {
  struct Case {
    double low, high, bottom, top, step;
  };
  // A nearly flat curve still gets 12 dB each way, and a wider range gets a coarser step. The
  // curve down to -400 dB does not stretch the axis to its lowest point: it ends at -72, five
  // steps of 24 below 48.
  const Case cases[] = {
      {-0.5, 0.5, -12, 12, 6}, {-20, 3.4, -24, 12, 6}, {-95, 6, -96, 12, 12}, {-400, 24, -72, 48, 24}};
  for (const auto& c : cases) {
    const DecibelAxis axis = chooseDecibelAxis({ResponseCurve{"x", {c.low, c.high}}});
    EXPECT_DOUBLE_EQ(axis.bottom, c.bottom) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(axis.top, c.top) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(axis.step, c.step) << c.low << " " << c.high;
  }
}

}  // namespace
