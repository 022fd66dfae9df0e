#include <gtest/gtest.h>

#include <algorithm>

#include "about_splash.h"
#include "click_area.h"
#include "cycle_switch.h"
#include "double_click_button.h"
#include "kit_bench.h"
#include "mode_rocker.h"
#include "strip_knob.h"

namespace lindrel::editor::testing {
namespace {

// ---- Mode rocker: the LimSat arrows ----

constexpr CRect kRockerRect(300, 378, 342, 400);

class ModeRockerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* bitmap = makeStrip(42, 22, 3);
    rocker = bench.add(new CModeRocker(kRockerRect, &bench, 6, 22, bitmap, 8, kHorizontal));
    bitmap->forget();
    // The effect's answer to parameter 6: limited to 0 .. 0.875 and set back on the rocker.
    bench.onReport = [this](CControl* c) {
      const float v = c->getValue();
      c->setValue(v >= 1.0f ? 0.875f : v < 0.0f ? 0.0f : v);
    };
  }
  int shownFrame() const { return stripFrameOf(bench.pixel(kRockerRect.left + 5, kRockerRect.top + 5)); }

  ControlBench bench;
  CModeRocker* rocker = nullptr;
};

TEST_F(ModeRockerTest, ClicksStepAndWrapAround) {
  const struct {
    float from;
    int x;
    float to;
    int pressedFrame;
  } cases[] = {
      {0.875f, 340, 0.0f, 2},   // right arrow at mode 7 gives mode 0
      {0.0f, 302, 0.875f, 0},   // left arrow at mode 0 gives mode 7
      {0.25f, 321, 0.125f, 0},  // the middle line counts as the left arrow
      {0.25f, 322, 0.375f, 2},
      {0.25f, 300, 0.125f, 0},
      {0.25f, 341, 0.375f, 2},
  };
  for (const auto& c : cases) {
    rocker->setValue(c.from);
    bench.idle();
    bench.log.clear();
    bench.reports.clear();
    bench.probe = CPoint(kRockerRect.left + 5, kRockerRect.top + 5);
    bench.probed.clear();
    bench.person().begin(CPoint(c.x, 390), kLButton).wait(10).wait(10).release();
    bench.person().run();
    EXPECT_EQ(bench.log, "b6 v6 e6 v6 ") << c.x;
    ASSERT_EQ(bench.reports.size(), 2u);
    EXPECT_FLOAT_EQ(bench.reports[0].value, c.to) << c.from << " at " << c.x;
    EXPECT_FLOAT_EQ(bench.reports[1].value, c.to);
    EXPECT_EQ(rocker->getState(), 0.0f);
    bench.idle();
    EXPECT_EQ(shownFrame(), 1);  // at rest again
    bench.probe = CPoint(-1, -1);
  }
}

TEST_F(ModeRockerTest, ShowsThePressedArrowUntilEverythingIsLetGo) {
  rocker->setValue(0.25f);
  bench.idle();
  // The button goes up but Shift stays down a while: the edit ends only when both are up.
  std::vector<int> framesAtEnd;
  bench.probe = CPoint(kRockerRect.left + 5, kRockerRect.top + 5);
  bench.person().begin(CPoint(330, 390), kLButton).hold(kShift).hold(kShift).hold(kShift).release();
  bench.person().run();
  EXPECT_EQ(bench.log, "b6 v6 e6 v6 ");
  EXPECT_EQ(bench.person().pendingMouseStates(), 0u);  // every held state was waited through
  ASSERT_FALSE(bench.probed.empty());
  EXPECT_EQ(stripFrameOf(bench.probed.back()), 1);   // before the press was drawn
  EXPECT_EQ(stripFrameOf(bench.pixel(305, 383)), 2); // the right arrow, pressed, until the next idle
  bench.idle();
  EXPECT_EQ(stripFrameOf(bench.pixel(305, 383)), 1);
  EXPECT_FLOAT_EQ(rocker->getValue(), 0.375f);
}

TEST_F(ModeRockerTest, WheelStepsWithoutWrapping) {
  const struct {
    float from;
    float distance;
    float first;
    float second;
  } cases[] = {
      {0.0f, 1.0f, -0.125f, 0.0f},     // stays at mode 0
      {0.875f, -1.0f, 1.0f, 0.875f},   // stays at mode 7
      {0.25f, 1.0f, 0.125f, 0.125f},
      {0.25f, -3.0f, 0.375f, 0.375f},
  };
  for (const auto& c : cases) {
    rocker->setValue(c.from);
    bench.idle();
    bench.log.clear();
    bench.reports.clear();
    std::vector<float> sent;
    bench.onReport = [&](CControl* ctl) {
      sent.push_back(ctl->getValue());
      const float v = ctl->getValue();
      ctl->setValue(v >= 1.0f ? 0.875f : v < 0.0f ? 0.0f : v);
    };
    EXPECT_TRUE(bench.person().wheel(CPoint(320, 390), c.distance));
    ASSERT_EQ(sent.size(), 2u) << c.from;
    EXPECT_FLOAT_EQ(sent[0], c.first) << c.from;
    EXPECT_FLOAT_EQ(sent[1], c.second) << c.from;
    EXPECT_EQ(bench.log, "v6 v6 ");  // no edit gesture around a wheel step
  }
}

// ---- Double-click button: Reset ----

constexpr CRect kResetRect(488, 379, 514, 397);
constexpr CPoint kOnReset(500, 388);

class DoubleClickButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CBitmap* bitmap = makeStrip(26, 18, 2);
    button = bench.add(new CDoubleClickButton(kResetRect, &bench, 1, 18, bitmap));
    bitmap->forget();
    bench.idle();
    bench.person().setDoubleClickTime(200);  // raised to 250
  }
  std::vector<float> reported() const {
    std::vector<float> values;
    for (const auto& r : bench.reports) values.push_back(r.value);
    return values;
  }

  ControlBench bench;
  CDoubleClickButton* button = nullptr;
};

TEST_F(DoubleClickButtonTest, OnlyTheSecondPressOfADoubleClickActs) {
  bench.person().press(kOnReset);
  EXPECT_TRUE(bench.reports.empty());
  bench.person().advance(300);
  bench.person().press(kOnReset);  // too late: a first press again
  EXPECT_TRUE(bench.reports.empty());
  bench.person().advance(250);
  bench.person().press(kOnReset);
  EXPECT_EQ(reported(), (std::vector<float>{1.0f, 0.0f}));
  EXPECT_EQ(bench.log, "b1 v1 e1 v1 ");
  bench.person().advance(100);
  bench.person().press(kOnReset);  // the completing press started no new pair
  EXPECT_EQ(bench.reports.size(), 2u);
}

TEST_F(DoubleClickButtonTest, PressedOnlyWhileThePointerIsOverIt) {
  bench.person().press(kOnReset);
  bench.person().advance(100);
  bench.probe = CPoint(kOnReset.h, kOnReset.v);
  bench.person().begin(kOnReset, kLButton).moveTo(CPoint(560, 300)).moveTo(CPoint(514, 397)).wait(5).wait(5).wait(5).release();
  bench.person().run();
  EXPECT_EQ(reported(), (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
  // What the person saw at the steps: pressed, released while outside, pressed again on the edge.
  std::vector<int> frames;
  for (std::uint32_t p : bench.probed) frames.push_back(stripFrameOf(p));
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 0, 1}));
  bench.idle();
  EXPECT_EQ(stripFrameOf(bench.pixel(kOnReset.h, kOnReset.v)), 0);
}

TEST_F(DoubleClickButtonTest, WithAModifierItTogglesWithoutAGesture) {
  bench.person().press(kOnReset, kLButton | kShift);
  bench.person().advance(100);
  bench.person().press(kOnReset, kLButton | kShift);
  EXPECT_EQ(reported(), (std::vector<float>{1.0f, 0.0f}));
  EXPECT_EQ(bench.log, "v1 v1 ");
}

// ---- Cycle switch, click area, about splash ----

TEST(CycleSwitch, ClicksCycleThroughTheStatesAndDrawAtOnce) {
  ControlBench bench;
  CBitmap* bitmap = makeStrip(18, 102, 3);
  auto* legend = bench.add(new CCycleSwitch(CRect(124, 50, 142, 152), &bench, 39, bitmap, 3));
  bitmap->forget();
  legend->setValue(0.0f);
  bench.idle();
  for (int expected : {1, 2, 0, 1}) {
    bench.person().press(CPoint(130, 100));
    EXPECT_FLOAT_EQ(legend->getValue(), static_cast<float>(expected));
    EXPECT_EQ(stripFrameOf(bench.pixel(130, 100)), expected);  // shown without waiting for idle
  }
  EXPECT_EQ(bench.reports.size(), 4u);
  legend->setValue(1.9f);  // a state number is truncated before stepping
  bench.person().press(CPoint(130, 100));
  EXPECT_FLOAT_EQ(legend->getValue(), 2.0f);
}

TEST(ClickArea, ReportsClicksAndDrawsNothing) {
  ControlBench bench;
  bench.add(new CClickArea(CRect(121, 378, 170, 399), &bench, 38));
  bench.idle();
  bench.person().press(CPoint(150, 390));
  bench.person().press(CPoint(170, 390));  // right edge is outside
  ASSERT_EQ(bench.reports.size(), 1u);
  EXPECT_EQ(bench.reports[0].tag, 38);
  EXPECT_EQ(bench.pixel(150, 390), kBackgroundRgb);
}

TEST(AboutSplash, ShowsOverTheWindowAndHidesOnAClick) {
  ControlBench bench;
  CBitmap* strip = makeStrip(35, 35, 51);
  auto* knob = bench.add(new CStripKnob(CRect(200, 100, 235, 135), &bench, 9, 51, 35, strip));
  strip->forget();
  knob->setValue(0.5f);
  CBitmap* picture = makeSolid(400, 125, 0xE0D0C0);
  auto* splash = bench.add(new CAboutSplash(CRect(34, 88, 108, 168), &bench, 41, picture, CRect(120, 40, 520, 165)));
  picture->forget();
  bench.idle();
  EXPECT_EQ(stripFrameOf(bench.pixel(210, 110)), 25);

  bench.person().press(CPoint(108, 168));  // the corner counts
  EXPECT_TRUE(splash->isShown());
  EXPECT_EQ(bench.window().getModalView(), splash);
  EXPECT_EQ(bench.pixel(210, 110), 0xE0D0C0u);
  EXPECT_EQ(bench.pixel(519, 164), 0xE0D0C0u);

  // The knob under the picture gets nothing: the click lands on the picture and hides it.
  knob->setDefaultValue(0.0f);
  bench.person().press(CPoint(212, 112), kLButton | kControl);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
  EXPECT_FALSE(splash->isShown());
  EXPECT_EQ(bench.window().getModalView(), nullptr);
  EXPECT_EQ(stripFrameOf(bench.pixel(210, 110)), 25);
  EXPECT_EQ(bench.pixel(400, 60), kBackgroundRgb);
  EXPECT_EQ(splash->getViewSize(), CRect(34, 88, 108, 168));

  bench.person().press(CPoint(400, 60));  // outside the small area again: nothing
  EXPECT_FALSE(splash->isShown());
  bench.person().press(CPoint(212, 112), kLButton | kControl);  // and the knob works again
  EXPECT_FLOAT_EQ(knob->getValue(), 0.0f);
  bench.reports.erase(bench.reports.begin() + 2, bench.reports.end());
  ASSERT_EQ(bench.reports.size(), 2u);
  EXPECT_EQ(bench.reports[0].tag, 41);
  EXPECT_EQ(bench.reports[0].value, 1.0f);
  EXPECT_EQ(bench.reports[1].value, 0.0f);
}

TEST(AboutSplash, StaysHiddenWhenTheFrameRefusesIt) {
  ControlBench bench;
  auto* other = bench.add(new CClickArea(CRect(0, 0, 10, 10), &bench, 38));
  CBitmap* picture = makeSolid(400, 125, 0xE0D0C0);
  auto* splash = bench.add(new CAboutSplash(CRect(34, 88, 108, 168), &bench, 41, picture, CRect(120, 40, 520, 165)));
  picture->forget();
  ASSERT_TRUE(bench.window().setModalView(other));
  CPoint where(50, 100);
  splash->mouse(bench.window().getDrawContext(), where, kLButton);
  EXPECT_FALSE(splash->isShown());
  EXPECT_EQ(splash->getViewSize(), CRect(34, 88, 108, 168));
}

}  // namespace
}  // namespace lindrel::editor::testing
