#include "strip_knob.h"

#include <gtest/gtest.h>

#include "kit_bench.h"

namespace lindrel::editor::testing {
namespace {

constexpr CRect kKnobRect(100, 100, 135, 135);
constexpr CPoint kOnKnob(117, 117);

class StripKnobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* strip = makeStrip(35, 35, 51);
    knob = bench.add(new CStripKnob(kKnobRect, &bench, 9, 51, 35, strip));
    strip->forget();
    knob->setDefaultValue(0.5f);
    knob->setValue(0.2f);
    bench.idle();
  }
  int shownFrame() const { return stripFrameOf(bench.pixel(kOnKnob.h, kOnKnob.v)); }

  ControlBench bench;
  CStripKnob* knob = nullptr;
};

TEST_F(StripKnobTest, ShowsTheFrameOfItsValue) {
  const struct {
    float value;
    int frame;
  } cases[] = {{0.0f, 0}, {0.5f, 25}, {0.999f, 49}, {1.0f, 50}, {0.02f, 1}};
  for (const auto& c : cases) {
    knob->setValue(c.value);
    bench.idle();
    EXPECT_EQ(shownFrame(), c.frame) << c.value;
  }
  // The same value again is still redrawn.
  knob->setValue(1.0f);
  EXPECT_TRUE(knob->isDirty());
}

TEST_F(StripKnobTest, CtrlClickReturnsToTheDefault) {
  bench.person().press(kOnKnob, kLButton | kControl);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
  EXPECT_EQ(bench.log, "v9 ");
  bench.idle();
  EXPECT_EQ(shownFrame(), 25);

  bench.log.clear();
  bench.person().press(kOnKnob, kLButton | kControl);  // already there: nobody is told
  EXPECT_EQ(bench.log, "");

  // With Shift as well it is a linear drag that does not move; with Alt a circular drag, which
  // takes the value under the pointer.
  knob->setValue(0.2f);
  bench.idle();
  bench.log.clear();
  bench.person().press(kOnKnob, kLButton | kControl | kShift);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.2f);
  EXPECT_EQ(bench.log, "b9 e9 ");
  bench.person().advance(1000);
  bench.log.clear();
  bench.person().press(kOnKnob, kLButton | kControl | kAlt);
  CPoint relative = kOnKnob;
  relative.offset(-kKnobRect.left, -kKnobRect.top);
  EXPECT_FLOAT_EQ(knob->getValue(), knob->valueFromPoint(relative));
  EXPECT_EQ(bench.log, "b9 v9 e9 ");
}

TEST_F(StripKnobTest, DoubleClickReturnsToTheDefault) {
  bench.person().setDoubleClickTime(100);  // raised to 250
  bench.person().press(kOnKnob);
  EXPECT_EQ(bench.log, "b9 e9 ");
  bench.person().advance(240);
  bench.person().press(kOnKnob);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
  EXPECT_EQ(bench.log, "b9 e9 v9 ");

  // Too slow: two plain presses.
  knob->setValue(0.2f);
  bench.idle();
  bench.log.clear();
  bench.person().advance(1000);
  bench.person().press(kOnKnob);
  bench.person().advance(260);
  bench.person().press(kOnKnob);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.2f);
  EXPECT_EQ(bench.log, "b9 e9 b9 e9 ");
}

TEST_F(StripKnobTest, LinearDragFollowsTheMouse) {
  auto& script = bench.person().begin(kOnKnob, kLButton);
  for (int i = 0; i < 10; ++i) script.moveBy(0, -1);
  script.release();
  bench.person().run();
  EXPECT_NEAR(knob->getValue(), 0.21f, 1e-6);
  EXPECT_EQ(bench.reports.size(), 10u);
  EXPECT_EQ(bench.log.substr(0, 3), "b9 ");
  EXPECT_EQ(bench.log.substr(bench.log.size() - 3), "e9 ");
  EXPECT_EQ(shownFrame(), 10);  // redrawn during the drag

  // Shift from the press: 4000 steps. Then pressed during the drag: 5000 steps.
  bench.person().advance(1000);
  auto& fine = bench.person().begin(kOnKnob, kLButton | kShift);
  for (int i = 0; i < 8; ++i) fine.moveBy(0, -1);
  bench.person().run();
  EXPECT_NEAR(knob->getValue(), 0.21f + 8.0f / 4000.0f, 1e-6);

  // Shift pressed during the drag: the moves after it take 5000 steps over the range (the
  // portable drag test pins the exact switch).
  bench.person().advance(1000);
  const float before = knob->getValue();
  auto& switched = bench.person().begin(kOnKnob, kLButton).moveBy(0, -2).hold(kLButton | kShift);
  for (int i = 0; i < 10; ++i) switched.moveBy(0, -1);
  bench.person().run();
  const float moved = knob->getValue() - before;
  EXPECT_GE(moved, 0.003f + 9.0f / 5000.0f - 1e-6f);
  EXPECT_LE(moved, 0.004f + 10.0f / 5000.0f + 1e-6f);
}

TEST_F(StripKnobTest, LinearDragStopsAtTheEndsAndComesBackAtOnce) {
  knob->setValue(0.98f);
  bench.idle();
  bench.person().begin(kOnKnob, kLButton).moveBy(0, -40).moveBy(0, -40).moveBy(0, 1).release();
  std::vector<float> seen;
  bench.onReport = [&](CControl* c) { seen.push_back(c->getValue()); };
  bench.person().run();
  ASSERT_EQ(seen.size(), 2u);  // the second move up changes nothing
  EXPECT_EQ(seen[0], 1.0f);
  EXPECT_LT(seen[1], 1.0f);
  EXPECT_GT(seen[1], 0.995f);
}

TEST_F(StripKnobTest, AltDragIsCircularAndCannotJumpTheGap) {
  // Press at the lower left (minimum end) and go straight to the lower right (maximum end).
  knob->setValue(0.0f);
  bench.idle();
  const CPoint lowerLeft(kKnobRect.left + 3, kKnobRect.bottom - 3), lowerRight(kKnobRect.right - 3, kKnobRect.bottom - 3);
  bench.person().begin(lowerLeft, kLButton | kAlt).moveTo(lowerRight).release();
  bench.person().run();
  EXPECT_EQ(knob->getValue(), 0.0f);

  // A move over the top follows the point.
  bench.person().advance(1000);
  const CPoint top(kKnobRect.left + 17, kKnobRect.top + 2);
  bench.person().begin(lowerLeft, kLButton | kAlt).moveTo(top).release();
  bench.person().run();
  CPoint relative = top;
  relative.offset(-kKnobRect.left, -kKnobRect.top);
  EXPECT_FLOAT_EQ(knob->getValue(), knob->valueFromPoint(relative));
  EXPECT_NEAR(knob->getValue(), 0.5f, 0.05f);

  // In the host's circular mode the roles swap: a plain drag is circular, Alt makes it linear.
  bench.window().setKnobMode(kCircularMode);
  bench.person().advance(1000);
  bench.person().begin(lowerLeft, kLButton).moveTo(top).release();
  bench.person().run();
  EXPECT_NEAR(knob->getValue(), 0.5f, 0.05f);
  bench.person().advance(1000);
  const float before = knob->getValue();
  bench.person().begin(kOnKnob, kLButton | kAlt).moveBy(0, -1).release();
  bench.person().run();
  EXPECT_NEAR(knob->getValue(), before + 0.001f, 1e-6);
}

TEST_F(StripKnobTest, DisabledKnobIgnoresTheMouse) {
  knob->setMouseEnabled(false);
  bench.person().begin(kOnKnob, kLButton).moveBy(0, -5).release();
  bench.person().run();
  bench.person().press(kOnKnob, kLButton | kControl);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.2f);
  EXPECT_EQ(bench.log, "");
}

}  // namespace
}  // namespace lindrel::editor::testing
