/*
 * Draws the response display on a test bench and checks single pixels. The fixture keeps eight
 * gain curves and gives the display pointers to them, so a test edits the arrays in place, asks
 * for a redraw with refresh() or setScale(), lets bench.idle() draw, and then reads colours. Curve
 * 0 is the total and the others are bands. At scale 1 the 95 rows span 24 dB either way around row
 * 47.
 */
#include "response_display.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "editor_palette.h"
#include "kit_bench.h"

namespace lindrel::editor::testing {
namespace {

constexpr CRect kDisplayRect(144, 54, 495, 149);
// One entry more than the 351 columns of the rectangle (495 - 144).
constexpr int kPoints = 352;

std::uint32_t rgb(PaletteColor c) { return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue; }

class ResponseDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A gain of -1 marks an entry without value, so only the total, at gain 1.0 or 0 dB, is
    // visible at first.
    for (auto& curve : curves) curve.fill(-1.0);
    curves[0].fill(1.0);
    std::array<const double*, 8> pointers{};
    for (std::size_t i = 0; i < curves.size(); ++i) pointers[i] = curves[i].data();
    CBitmap* background = makeSolid(640, 437, kBackgroundRgb);
    display = bench.add(new CResponseDisplay(kDisplayRect, &bench, background, pointers));
    background->forget();
    display->setScale(1.0f);
  }
  std::uint32_t at(int column, int row) const { return bench.pixel(kDisplayRect.left + column, kDisplayRect.top + row); }

  ControlBench bench;
  std::array<std::array<double, kPoints>, 8> curves{};
  CResponseDisplay* display = nullptr;
};

TEST_F(ResponseDisplayTest, FlatTotalCurveIsABlackLineWithGreyAboveAndBelow) {
  bench.idle();
  for (int column : {1, 100, 349}) {
    EXPECT_EQ(at(column, 45), kBackgroundRgb) << column;
    EXPECT_EQ(at(column, 46), rgb(kCurveShadeColor)) << column;
    EXPECT_EQ(at(column, 47), 0u) << column;
    EXPECT_EQ(at(column, 48), rgb(kCurveShadeColor)) << column;
    EXPECT_EQ(at(column, 49), kBackgroundRgb) << column;
  }
  // The outermost pixel on every side is not copied.
  EXPECT_EQ(at(0, 47), kBackgroundRgb);
  EXPECT_EQ(at(350, 47), kBackgroundRgb);
}

TEST_F(ResponseDisplayTest, BandCurvesInTheirColoursUnderTheTotal) {
  curves[0].fill(-1.0);
  curves[2].fill(std::pow(10.0, 6.0 / 20.0));  // LowShlf at +6 dB: row 36
  curves[7].fill(std::pow(10.0, -6.0 / 20.0));  // HighCut at -6 dB: row 58
  display->refresh();
  bench.idle();
  // Band colours are indexed one below the curves, because curve 0, the total, has no entry among
  // them.
  EXPECT_EQ(at(200, 36), rgb(kBandColors[1]));
  EXPECT_EQ(at(200, 58), rgb(kBandColors[6]));
  EXPECT_EQ(at(200, 47), kBackgroundRgb);  // no total curve: nothing there
}

TEST_F(ResponseDisplayTest, ScaleSetsTheSpanAndCutsOffWhatLeavesIt) {
  curves[0].fill(std::pow(10.0, 6.0 / 20.0));
  display->setScale(0.5f);
  bench.idle();
  EXPECT_EQ(at(100, 24), 0u);  // +6 dB of +-12 dB: trunc(95 x 6 / 12 / 2) = 23 rows up

  // Here the span is 24 x 0.2 = 4.8 dB either way, so the unlimited row would be 47 - trunc(95 x 6
  // / 9.6) = -12; the row limit makes it -10.
  display->setScale(0.2f);  // +6 dB is past the top edge: the line runs at row -10, cut off
  bench.idle();
  for (int row = 1; row < 94; ++row) EXPECT_EQ(at(100, row), kBackgroundRgb) << row;
}

TEST_F(ResponseDisplayTest, EntriesWithoutValueEndTheLine) {
  for (int i = 324; i < kPoints; ++i) curves[0][static_cast<std::size_t>(i)] = -1.0;
  // This is the first draw, so the edited curve shows without refresh(). Its last entry with a
  // value is 323, between the two columns checked.
  bench.idle();
  EXPECT_EQ(at(322, 47), 0u);
  EXPECT_EQ(at(330, 47), kBackgroundRgb);
}

TEST_F(ResponseDisplayTest, RedrawsOnlyWhenRefreshedAndIgnoresClicks) {
  bench.idle();
  // Forgets the first draw, so the count below covers only the second idle.
  bench.person().clearPresentRecord();
  bench.idle();
  EXPECT_EQ(bench.person().presentCount(), 0);

  curves[0].fill(2.0);  // changed behind its back: shown only after refresh
  bench.idle();
  EXPECT_EQ(at(100, 47), 0u);
  display->refresh();
  bench.idle();
  EXPECT_EQ(at(100, 47), kBackgroundRgb);
  EXPECT_EQ(at(100, 36), 0u);  // +6.02 dB: trunc(95 x 6.02 / 48) = 11 rows up

  const float value = display->getValue();
  // The press lands inside the display, at column 56 and row 46, so the silence is not due to
  // missing it.
  bench.person().begin(CPoint(200, 100), kLButton).moveBy(0, -20).release();
  bench.person().run();
  EXPECT_TRUE(bench.reports.empty());
  EXPECT_EQ(display->getValue(), value);
}

}  // namespace
}  // namespace lindrel::editor::testing
