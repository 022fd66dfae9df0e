/*
 * Checks the pen moves that turn a curve and its rows into a plain line and two halos. A recording
 * pen writes each move as text, so order and coordinates are compared together.
 */
#include "response_path.h"

#include <gtest/gtest.h>

#include <string>

namespace lindrel::editor {
namespace {

struct RecordingPen {
  std::string ops;
  void moveTo(int x, int y) { ops += "M" + std::to_string(x) + "," + std::to_string(y) + " "; }
  void lineTo(int x, int y) { ops += "L" + std::to_string(x) + "," + std::to_string(y) + " "; }
};

constexpr CurvePlacement kAt{144, 54, 5};
const int kRows[5] = {47, 46, 45, 44, 43};

TEST(ResponsePath, PlainLineSkipsEntriesWithoutValue) {
  // Entries 2 and 4 are not above zero and are skipped, so the line runs straight from column 145
  // to 147. With the offset of -1, entry 0 lands at 54 + 47 - 1 = 100.
  const double curve[5] = {1.0, 1.0, -1.0, 1.0, 0.0};
  RecordingPen pen;
  drawPlainLine(pen, curve, kRows, kAt, 0, -1);
  EXPECT_EQ(pen.ops, "M144,54 M144,100 L145,99 L147,97 ");
}

TEST(ResponsePath, SwitchedOffCurveDrawsNothing) {
  const double off[5] = {-1.0, -1.0, -1.0, -1.0, -1.0};
  RecordingPen pen;
  drawPlainLine(pen, off, kRows, kAt, 0, 0);
  drawLeftHalo(pen, off, kRows, kAt);
  drawRightHalo(pen, off, kRows, kAt);
  EXPECT_EQ(pen.ops, "M144,54 M144,54 M144,54 ");
}

TEST(ResponsePath, HalosAreShiftedOneColumn) {
  // The rows climb one per column, so the left halo runs one row above the plain line and the
  // right one below it.
  const double curve[5] = {1.0, 1.0, 1.0, 1.0, 1.0};
  RecordingPen left, right;
  drawLeftHalo(left, curve, kRows, kAt);
  drawRightHalo(right, curve, kRows, kAt);
  EXPECT_EQ(left.ops, "M144,54 M144,100 L145,99 L146,98 L147,97 ");
  EXPECT_EQ(right.ops, "M144,54 M145,101 L146,100 L147,99 L148,98 ");
}

}  // namespace
}  // namespace lindrel::editor
