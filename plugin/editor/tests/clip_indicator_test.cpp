/*
 * Drives a real CClipIndicator in a headless frame and judges it by the pixels on screen. Each
 * feed sets the levels, marks the meter dirty and lets the bench draw; the light is then read back
 * from the strip colour under one point, and the readout is compared with a reference rendering of
 * the expected text.
 */
#include "clip_indicator.h"

#include <gtest/gtest.h>

#include "editor_palette.h"
#include "kit_bench.h"
#include "kit_colors.h"

namespace lindrel::editor::testing {
namespace {

constexpr CRect kLightRect(260, 383, 270, 393);
constexpr CRect kReadoutRect(244, 402, 286, 414);
constexpr CPoint kOnLight(265, 388);

class ClipIndicatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* background = makeSolid(640, 437, kBackgroundRgb);
    CBitmap* lights = makeStrip(11, 11, 3);
    meter = bench.add(new CClipIndicator(kLightRect, &bench, 44, background, lights, kReadoutRect));
    background->forget();
    lights->forget();
    feed(1e-8f, 1e-8f);  // as the editor's window creates it
  }
  // A feed as the editor's idle does it: levels, marked for redraw, drawn.
  void feed(float level, float peak) {
    meter->setLevels(level, peak);
    meter->setDirty(true);
    bench.idle();
  }
  // The strip's frame number is cast straight to ClipLook, so the enumerators must keep the order
  // of the frames.
  ClipLook shownLook() const { return static_cast<ClipLook>(stripFrameOf(bench.pixel(kOnLight.h, kOnLight.v))); }
  bool readoutShows(const char* text, PaletteColor color) const {
    return screenMatches(bench.person(), renderedText(text, kReadoutRect, kitColor(color)), kReadoutRect);
  }

  ControlBench bench;
  CClipIndicator* meter = nullptr;
};

TEST_F(ClipIndicatorTest, LightAndReadoutFollowTheFeeds) {
  EXPECT_EQ(shownLook(), ClipLook::Off);
  EXPECT_TRUE(readoutShows("-oodB", kTextColor));

  feed(1.0f, 1.0f);
  EXPECT_EQ(shownLook(), ClipLook::ClippingNow);
  EXPECT_TRUE(readoutShows("0.00dB", kPeakOverColor));

  // A silent level after a clip leaves the light latched, while the readout follows the peak
  // alone: 0.5 is -6.02 dB and back in the normal colour.
  feed(0.0f, 0.5f);
  EXPECT_EQ(shownLook(), ClipLook::ClippedEarlier);
  EXPECT_TRUE(meter->isLatched());
  EXPECT_TRUE(readoutShows("-6.02dB", kTextColor));

  // A peak of 4 recolours the readout but does not relight the lamp, which depends on the level.
  feed(0.0f, 4.0f);
  EXPECT_EQ(shownLook(), ClipLook::ClippedEarlier);
  EXPECT_TRUE(readoutShows("12.04dB", kPeakOverColor));

  // Nothing is fed or marked dirty here, so the light goes off only if clearLatch itself asks for
  // a redraw.
  meter->clearLatch();
  bench.idle();
  EXPECT_EQ(shownLook(), ClipLook::Off);
  EXPECT_FALSE(meter->isLatched());
}

// Repeating a peak leaves the text unchanged, yet it must survive both the repeated feed and a
// redraw of the whole window.
TEST_F(ClipIndicatorTest, ReadoutKeepsItsTextThroughAFullRedraw) {
  feed(0.0f, 0.5f);
  feed(0.0f, 0.5f);
  EXPECT_TRUE(readoutShows("-6.02dB", kTextColor));
  bench.window().redraw();
  EXPECT_TRUE(readoutShows("-6.02dB", kTextColor));
  feed(0.0f, 0.5f);
  EXPECT_TRUE(readoutShows("-6.02dB", kTextColor));
  feed(0.0f, 0.25f);
  EXPECT_TRUE(readoutShows("-12.04dB", kTextColor));
}

// Two presses give one report, so the right button adds none; after disabling the mouse the count
// must stay at one.
TEST_F(ClipIndicatorTest, LeftClickReports) {
  bench.person().press(kOnLight, kLButton);
  bench.person().press(kOnLight, kRButton);
  ASSERT_EQ(bench.reports.size(), 1u);
  EXPECT_EQ(bench.reports[0].tag, 44);
  meter->setMouseEnabled(false);
  bench.person().press(kOnLight, kLButton);
  EXPECT_EQ(bench.reports.size(), 1u);
}

}  // namespace
}  // namespace lindrel::editor::testing
