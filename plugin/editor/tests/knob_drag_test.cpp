/*
 * Feeds the linear drag, the strip frame choice and the double-click timer with plain numbers, so
 * no window or clock is needed. A drag keeps state between moveTo calls, which is why the tests
 * send pointer positions one event at a time: the same distance gives another value when split
 * differently.
 */
#include "knob_drag.h"
#include "double_click.h"

#include <gtest/gtest.h>

namespace lindrel::editor {
namespace {

constexpr unsigned kLeft = 1, kShift = 8;

TEST(KnobDrag, OnePixelUpPerEventIsOneThousandth) {
  LinearKnobDrag drag(0.5f, 0.0f, 1.0f, 100, 100, kLeft, false);
  float v = 0.5f;
  for (int i = 1; i <= 10; ++i) v = drag.moveTo(100, 100 - i, kLeft, false);
  EXPECT_NEAR(v, 0.51f, 1e-6);
}

// Ten single-pixel steps down take off 10 x 0.0015 = 0.015, where ten steps up add only 0.010.
TEST(KnobDrag, OnePixelDownPerEventAveragesOneAndAHalfThousandths) {
  LinearKnobDrag drag(0.5f, 0.0f, 1.0f, 100, 100, kLeft, false);
  float v = 0.5f;
  for (int i = 1; i <= 10; ++i) v = drag.moveTo(100, 100 + i, kLeft, false);
  EXPECT_NEAR(v, 0.485f, 1e-6);
}

TEST(KnobDrag, FastMovesAccelerateAndHorizontalCountsHalf) {
  LinearKnobDrag fast(0.2f, 0.0f, 1.0f, 50, 50, kLeft, false);
  // Ten pixels in one event add 0.033, over three times what ten single-pixel events add.
  EXPECT_NEAR(fast.moveTo(50, 40, kLeft, false), 0.233f, 1e-6);  // m = 20 moves A by 66

  LinearKnobDrag right(0.2f, 0.0f, 1.0f, 50, 50, kLeft, false);
  LinearKnobDrag up(0.2f, 0.0f, 1.0f, 50, 50, kLeft, false);
  for (int i = 1; i <= 5; ++i) {
    // Two pixels to the right must match one pixel up at each step, not just at the end.
    EXPECT_FLOAT_EQ(right.moveTo(50 + 2 * i, 50, kLeft, false), up.moveTo(50, 50 - i, kLeft, false)) << i;
  }
}

// Travel beyond the end is not stored: after 200 pixels up, a single pixel back already lowers the
// value.
TEST(KnobDrag, StaysInRangeAndComesBackAtOnce) {
  LinearKnobDrag drag(0.99f, 0.0f, 1.0f, 10, 500, kLeft, false);
  EXPECT_EQ(drag.moveTo(10, 400, kLeft, false), 1.0f);
  EXPECT_EQ(drag.moveTo(10, 300, kLeft, false), 1.0f);
  EXPECT_LT(drag.moveTo(10, 301, kLeft, false), 1.0f);
  LinearKnobDrag down(0.01f, 0.0f, 1.0f, 10, 0, kLeft, false);
  EXPECT_EQ(down.moveTo(10, 200, kLeft, false), 0.0f);
}

TEST(KnobDrag, ShiftSelectsTheFineSteps) {
  LinearKnobDrag fromPress(0.5f, 0.0f, 1.0f, 0, 100, kLeft | kShift, true);
  float v = 0.5f;
  for (int i = 1; i <= 8; ++i) v = fromPress.moveTo(0, 100 - i, kLeft | kShift, true);
  // With Shift held from the press a pixel is 1/4000, so eight pixels add 0.002.
  EXPECT_NEAR(v, 0.5f + 8.0f / 4000.0f, 1e-6);

  // Shift pressed mid-drag: 5000 steps from there on, and the value does not jump at the switch.
  LinearKnobDrag midway(0.5f, 0.0f, 1.0f, 0, 100, kLeft, false);
  for (int i = 1; i <= 4; ++i) v = midway.moveTo(0, 100 - i, kLeft, false);
  EXPECT_NEAR(v, 0.504f, 1e-6);
  // Same position with only Shift changed, so any difference would come from the switch itself.
  EXPECT_NEAR(midway.moveTo(0, 96, kLeft | kShift, true), 0.504f, 1e-6);
  for (int i = 1; i <= 5; ++i) v = midway.moveTo(0, 96 - i, kLeft | kShift, true);
  EXPECT_NEAR(v, 0.504f + 5.0f / 5000.0f, 1e-6);
  EXPECT_NEAR(midway.moveTo(0, 91, kLeft, false), 0.505f, 1e-6);  // released: back to 1000 steps
  EXPECT_NEAR(midway.moveTo(0, 90, kLeft, false), 0.506f, 1e-6);
}

// The frame is value x 50 cut to an integer for 51 frames: 0.999 gives 49.95 and frame 49, so the
// last frame needs the full 1.0. Values outside 0 to 1 land on the end frames.
TEST(StripFrames, ValueSelectsTheFrame) {
  const struct {
    float value;
    int frame;
  } cases[] = {{0.0f, 0}, {0.5f, 25}, {0.999f, 49}, {1.0f, 50}, {-0.2f, 0}, {1.5f, 50}, {0.03f, 1}};
  for (const auto& c : cases) EXPECT_EQ(stripFrameOffset(c.value, 51, 35), c.frame * 35) << c.value;
}

TEST(DoubleClick, PairsWithinTheTimeAndNoChains) {
  DoubleClickTimer timer;
  EXPECT_FALSE(timer.press(1000, 100));
  EXPECT_TRUE(timer.press(1240, 100));   // the system's 100 ms is raised to 250
  EXPECT_FALSE(timer.press(1300, 100));  // a completing press starts no new pair
  EXPECT_FALSE(timer.press(1700, 250));  // 400 ms after 1300: too late, a new first press
  // 450 ms after the late press at 1700, which counts as the first of this pair, and within the
  // 500 allowed.
  EXPECT_TRUE(timer.press(2150, 500));
  EXPECT_FALSE(timer.press(3000, 250));
  // 251 ms is one too many for 250, so this press starts a new pair that the one at 3300
  // completes.
  EXPECT_FALSE(timer.press(3251, 250));
  EXPECT_TRUE(timer.press(3300, 250));
  EXPECT_FALSE(timer.press(0xFFFFFF00u, 500));  // the tick count wraps between the presses
  // Unsigned subtraction gives 0x140, or 320 ms, across the wrap.
  EXPECT_TRUE(timer.press(0x40u, 500));
}

}  // namespace
}  // namespace lindrel::editor
