/*
 * Drives an on-off button, a horizontal switch and a rocker with scripted mouse input, and checks
 * their values, the logged begin, changed and end lines, and the strip frame on the screen. A
 * gesture built with begin() and closed with release() plays when run() is called, while press()
 * is a whole click. After a direct setValue the frame must idle before the screen is read.
 */
#include <gtest/gtest.h>

#include "kit_test_support.h"

namespace {

using kit_test::Lines;
using kit_test::valuesAre;

class SwitchesTest : public kit_test::KitFixture {};

TEST_F(SwitchesTest, OnOffButtonTogglesAndShowsItsUpperOrLowerFrame) {
  CBitmap* strip = kit_test::makeStrip(28, 20, 2);
  auto* button = add(new COnOffButton(CRect(10, 10, 38, 30), &listener, 4, strip));
  strip->forget();
  settle();
  EXPECT_EQ(screenAt(11, 11), kit_test::stripRgb(20, 0, 1, 1));

  backend->press(CPoint(20, 20));
  EXPECT_FLOAT_EQ(button->getValue(), 1.f);
  EXPECT_EQ(screenAt(11, 11), kit_test::stripRgb(20, 1, 1, 1));  // the listener had it redrawn
  backend->press(CPoint(20, 20));
  // The right button must not toggle, which is why the log below holds two changes for three
  // presses.
  backend->press(CPoint(20, 20), kRButton);
  EXPECT_EQ(log.take(), (Lines{"changed 4 1", "changed 4 0"}));  // no begin or end for a toggle
  // Any value but 0 shows the lower frame.
  button->setValue(0.3f);
  frame->idle();
  EXPECT_EQ(screenAt(11, 11), kit_test::stripRgb(20, 1, 1, 1));
}

TEST_F(SwitchesTest, HorizontalSwitchPicksThePositionUnderThePointer) {
  CBitmap* strip = kit_test::makeStrip(48, 6, 8);
  auto* lights = add(new CHorizontalSwitch(CRect(20, 20, 68, 26), &listener, 46, 8, 6, 8, strip));
  strip->forget();
  settle();
  // 8 positions over 48 pixels: 6 each.
  backend->begin(CPoint(33, 22)).moveTo(CPoint(67, 22)).moveTo(CPoint(90, 22)).moveTo(CPoint(10, 22)).release();
  // x 33 is 13 pixels in, and 13 / 6 is position 2 of 0 to 7, so 2/7. x 67 gives position 7, x 90
  // stays there and reports nothing new, and x 10 is held at 0.
  backend->run();
  EXPECT_TRUE(valuesAre(listener.takeValues(), {2.f / 7.f, 1.f, 0.f}));
  EXPECT_EQ(log.all().front(), "begin 46");
  EXPECT_EQ(log.all().back(), "end 46");

  // A value slightly off an exact position must still show frame 3.
  lights->setValue(3.f / 7.f + 0.00001f);
  frame->idle();
  EXPECT_EQ(screenAt(21, 21), kit_test::stripRgb(6, 3, 1, 1));
  lights->setValue(1.3f);  // past the end: the last frame, not a frame beyond the strip
  frame->idle();
  EXPECT_EQ(screenAt(21, 21), kit_test::stripRgb(6, 7, 1, 1));
}

class RockerTest : public kit_test::KitFixture {
protected:
  RockerTest() {
    CBitmap* strip = kit_test::makeStrip(42, 22, 3);
    rocker = add(new CRockerSwitch(CRect(100, 50, 142, 72), &listener, 6, 22, strip));
    strip->forget();
    settle();
  }
  CRockerSwitch* rocker;
};

// The middle of 100 to 142 is 121, which gives -1, while 122 gives 1. The return to 0 is reported
// after the edit has ended.
TEST_F(RockerTest, MiddleLineCountsAsLeftAndTheRockerReturnsToRest) {
  backend->press(CPoint(121, 60));
  EXPECT_EQ(log.take(), (Lines{"begin 6", "changed 6 -1", "end 6", "changed 6 0"}));
  backend->press(CPoint(122, 60));
  EXPECT_EQ(log.take(), (Lines{"begin 6", "changed 6 1", "end 6", "changed 6 0"}));
}

TEST_F(RockerTest, FollowsThePointerAndShowsThePressedArrow) {
  // Left half, right half, then outside, which already gives 0; the release reports 0 once more.
  backend->begin(CPoint(105, 60)).moveTo(CPoint(140, 60)).moveTo(CPoint(200, 60)).release();
  backend->run();
  EXPECT_TRUE(valuesAre(listener.takeValues(), {-1.f, 1.f, 0.f, 0.f}));
  EXPECT_EQ(screenAt(101, 51), kit_test::stripRgb(22, 1, 1, 1));

  // While held the pressed arrow's frame is drawn.
  listener.onChange = [this](CDrawContext*, CControl* control) {
    if (control->getValue() == 1.f) {
      EXPECT_EQ(bufferAt(101, 51), kit_test::stripRgb(22, 2, 1, 1));
    }
  };
  backend->begin(CPoint(140, 60)).wait(10).release();
  backend->run();
  // Removed because the lambda holds this fixture's pointer.
  listener.onChange = nullptr;
}

// An upward turn gives -1, and neither direction is bracketed by begin and end.
TEST_F(RockerTest, WheelStepsOnceAndReturnsToRest) {
  backend->wheel(CPoint(120, 60), 1.f);
  backend->wheel(CPoint(120, 60), -1.f);
  EXPECT_EQ(log.take(), (Lines{"changed 6 -1", "changed 6 0", "changed 6 1", "changed 6 0"}));
}

}  // namespace
