/*
 * Drives a CKnob with scripted drags, presses, wheel turns and arrow keys, and checks the values
 * its listener hears and the begin and end calls around them. A drag is first written as a script
 * from begin() to release() and then played by run(); takeValues() hands over the changes reported
 * since the last call. The knob starts at 0.5 with a default of 0.25, so restoring the default is
 * a visible change.
 */
#include <gtest/gtest.h>

#include "kit_test_support.h"

namespace {

using kit_test::Lines;
using kit_test::valuesAre;

constexpr long kTag = 3;

class KnobTest : public kit_test::KitFixture {
protected:
  KnobTest() {
    knob->setValue(0.5f);
    knob->setDefaultValue(0.25f);
    // Drops whatever the set-up logged, so each test sees its own events alone.
    settle();
  }
  // 40 x 40 at (40, 40): centre (60, 60).
  CKnob* knob = add(new CKnob(CRect(40, 40, 80, 80), &listener, kTag, nullptr, nullptr));
};

TEST_F(KnobTest, ControlClickRestoresTheDefaultOnce) {
  backend->press(CPoint(60, 60), kLButton | kControl);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
  EXPECT_EQ(log.take(), (Lines{"begin 3", "changed 3 0.25", "end 3"}));
  // Already at the default: nothing to tell.
  backend->press(CPoint(60, 60), kLButton | kControl);
  EXPECT_EQ(log.take(), (Lines{"begin 3", "end 3"}));
}

// Shift keeps this from being the reset click and makes the drag fine: 10 pixels at 0.0005 each
// give 0.505.
TEST_F(KnobTest, ControlWithOtherModifiersStartsADragInstead) {
  frame->setKnobMode(kLinearMode);
  backend->begin(CPoint(60, 60), kLButton | kControl | kShift).moveBy(0, -10).release();
  backend->run();
  EXPECT_TRUE(valuesAre(listener.takeValues(), {0.505f}));
}

TEST_F(KnobTest, LinearDragCountsBothAxesAndStopsAtTheEnds) {
  frame->setKnobMode(kLinearMode);
  // A pixel counts 0.005, up and right adding, down and left taking away: 0.5 + 0.05, + 0.025, -
  // 0.05, then far past the top, held at 1. The last step down reports nothing, since the pointer
  // is still 559 pixels above the start.
  backend->begin(CPoint(60, 60)).moveBy(0, -10).moveBy(5, 0).moveBy(0, 10).moveTo(CPoint(60, -500)).moveBy(0, 1).release();
  backend->run();
  EXPECT_TRUE(valuesAre(listener.takeValues(), {0.55f, 0.575f, 0.525f, 1.f}));
  EXPECT_EQ(log.all().front(), "begin 3");
  EXPECT_EQ(log.all().back(), "end 3");
  // Every step was drawn and shown while the button was still down.
  EXPECT_GE(backend->presentCount(), 4);
  EXPECT_GE(editor.idles, 5);
}

TEST_F(KnobTest, ShiftIsFinerAndChangingItMidDragKeepsTheValueContinuous) {
  frame->setKnobMode(kLinearMode);
  // Shift goes up at 10 pixels: the next 10 pixels count fine (0.51), then coarse.
  backend->begin(CPoint(60, 60), kLButton | kShift).moveBy(0, -10).hold(kLButton).moveBy(0, -10).moveBy(0, -10).release();
  backend->run();
  // Letting go of shift reports no value by itself. Recounting the first 10 pixels at the coarse
  // rate would have made the value jump from 0.505 to 0.55.
  EXPECT_TRUE(valuesAre(listener.takeValues(), {0.505f, 0.51f, 0.56f}));
}

TEST_F(KnobTest, CircularDragFollowsTheAngleAndNeverJumpsTheGap) {
  // Unlike 0.5, this differs from the value at the top, so the press itself already reports a
  // change.
  knob->setValue(0.2f);
  settle();
  // Top, right, lower right (the maximum), then across the gap to the lower left.
  backend->begin(CPoint(60, 42)).moveTo(CPoint(78, 60)).moveTo(CPoint(74, 74)).moveTo(CPoint(46, 74)).release();
  backend->run();
  // The lower left alone would mean 0, but the step across the gap is refused: no fourth value
  // comes and the knob stays at 1.
  EXPECT_TRUE(valuesAre(listener.takeValues(), {0.5f, 5.f / 6.f, 1.f}));
  EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
}

TEST_F(KnobTest, AltSwapsTheKnobMode) {
  struct Case {
    long mode;
    long modifiers;
    bool circular;
  };
  for (const Case c : {Case{kLinearMode, 0, false}, Case{kLinearMode, kAlt, true}, Case{kCircularMode, 0, true},
                       Case{kCircularMode, kAlt, false}}) {
    // A circular case leaves the knob at 5/6, where the next circular press would have nothing to
    // report.
    knob->setValue(0.5f);
    knob->update(frame->getDrawContext());
    listener.takeValues();
    frame->setKnobMode(c.mode);
    // Pressed right of the centre: a circular drag jumps to 5/6 at once, a linear one waits for movement.
    backend->press(CPoint(78, 60), kLButton | c.modifiers);
    EXPECT_EQ(listener.takeValues().size(), c.circular ? 1u : 0u) << c.mode << " " << c.modifiers;
  }
}

// Points are relative to the knob's top left corner, so its centre is (20, 20). The range spans
// 270 degrees, which makes 45 degrees one sixth: left is 1/6, top 3/6, right 5/6. The 90 degrees
// left over at the bottom go to the nearer end.
TEST(KnobGeometry, ValueFromPointRunsClockwiseFromTheLowerLeft) {
  CKnob knob(CRect(100, 100, 140, 140), nullptr, 0, nullptr, nullptr);
  struct Case {
    CPoint relative;
    float value;
  };
  const Case cases[] = {
      {{0, 40}, 0.f}, {{0, 20}, 1.f / 6.f}, {{20, 0}, 0.5f}, {{40, 20}, 5.f / 6.f}, {{40, 40}, 1.f},
      {{22, 40}, 1.f},  // gap, maximum's half
      {{18, 40}, 0.f},  // gap, minimum's half
  };
  for (Case c : cases) EXPECT_NEAR(knob.valueFromPoint(c.relative), c.value, 1e-5f) << c.relative.h << "," << c.relative.v;
  for (float v : {0.f, 0.3f, 0.5f, 0.9f, 1.f}) {
    knob.setValue(v);
    CPoint p;
    knob.valueToPoint(p);
    EXPECT_NEAR(knob.valueFromPoint(p), v, 0.03f) << v;
  }
}

TEST_F(KnobTest, WheelStepsByTheIncrementAndATenthWithShift) {
  backend->wheel(CPoint(60, 60), 1.f);
  backend->wheel(CPoint(60, 60), 1.f, kShift);
  backend->wheel(CPoint(60, 60), -20.f);
  backend->wheel(CPoint(60, 60), -1.f);
  // Steps of 0.1 and 0.01, then 0.61 - 2 held at 0. The fourth turn changes nothing and so reports
  // nothing.
  EXPECT_TRUE(valuesAre(listener.takeValues(), {0.6f, 0.61f, 0.f}));
}

TEST_F(KnobTest, ArrowKeysStepWithBeginAndEnd) {
  backend->hover(CPoint(60, 60));
  EXPECT_EQ(backend->keyDown(kVKeyUp), 1);
  EXPECT_EQ(backend->keyDown(kVKeyDown, kKeyModifierShift), 1);
  EXPECT_EQ(backend->keyDown(kVKeyLeft), 1);
  EXPECT_EQ(backend->keyDown(kVKeyReturn), -1);
  EXPECT_TRUE(valuesAre(listener.takeValues(), {0.6f, 0.59f, 0.49f}));
  EXPECT_EQ(log.all().front(), "begin 3");
  EXPECT_EQ(log.all().back(), "end 3");
  // Three handled keys log begin, changed and end each; Return is not handled and logs nothing.
  EXPECT_EQ(log.all().size(), 9u);
}

TEST_F(KnobTest, DrawsItsPictureFromTheOffsetAndAHandleLine) {
  CBitmap* strip = kit_test::makeStrip(40, 40, 3);
  knob->setBackground(strip);
  // The strip is used again below, which works because the knob holds a reference of its own by
  // now.
  strip->forget();
  auto* offsetKnob = add(new CKnob(CRect(100, 40, 140, 80), &listener, 4, strip, nullptr, CPoint(0, 40)));
  offsetKnob->setValue(0.5f);
  frame->idle();
  // The offset of 40 skips the first 40-pixel frame, so this corner shows frame 1. The other knob,
  // also at 0.5, shows frame 0: the value does not choose the frame.
  EXPECT_EQ(screenAt(101, 41), kit_test::stripRgb(40, 1, 1, 1));
  // The handle points straight up from the centre at 0.5.
  EXPECT_EQ(screenAt(120, 50), 0xFFFFFFu);
  EXPECT_EQ(screenAt(41, 41), kit_test::stripRgb(40, 0, 1, 1));
}

}  // namespace
