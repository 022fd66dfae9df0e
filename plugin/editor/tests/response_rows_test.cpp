/*
 * Checks how a linear gain and a scale become a pixel row, including the limits ten rows outside a
 * display of 95 rows.
 */
#include "response_rows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lindrel::editor {
namespace {

double fromDb(double db) { return std::pow(10.0, db / 20.0); }

TEST(ResponseRows, LevelsMapToRows) {
  // Worked case: 6 dB at scale 1 is trunc(95 x 6 / 48) = 11 rows above 47, so 36.
  const struct {
    double db;
    float scale;
    int row;
  } cases[] = {
      {0.0, 1.0f, 47},   {24.0, 1.0f, 0},    {-24.0, 1.0f, 94},  {12.0, 0.5f, 0},   {-12.0, 0.5f, 94},
      {4.8, 0.2f, 0},    {6.0, 1.0f, 36},    {-6.0, 1.0f, 58},   {6.0, 0.2f, -10},  {-60.0, 0.2f, 105},
      {1.0, 1.0f, 46},   {-1.0, 1.0f, 48},   {500.0, 1.0f, -10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(responseRow(fromDb(c.db), 95, c.scale), c.row) << c.db << " dB at " << c.scale;
  }
  EXPECT_EQ(responseRow(1e-300, 95, 0.2f), 105);
  // Converting infinity to int is undefined in C++, so the limit must apply before the conversion.
  EXPECT_EQ(responseRow(INFINITY, 95, 1.0f), -10);
}

}  // namespace
}  // namespace lindrel::editor
