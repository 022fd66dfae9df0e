/*
 * Checks how a CFrame on the headless backend redraws dirty views, sends mouse, wheel and key
 * events to its views, and comes by its backend. FrameTest puts three Patch controls on the frame;
 * their counters show which view was drawn or reached, while the backend's screen and presented
 * area show what came out. settle() does the first full draw and clears the present record, so
 * after it a draw count of 1 means no redraw. The last tests work without the fixture and cover
 * the backend factory, the scripted mouse and double clicks.
 */
#include <gtest/gtest.h>

#include "kit_test_support.h"

namespace {

using kit_test::Lines;

// A view that fills its rectangle with one colour, optionally also a patch outside it,
// and counts its draws and clicks.
class Patch : public CControl {
public:
  Patch(const CRect& rect, std::uint32_t rgb, CControlListener* l = nullptr, long t = 0)
      : CControl(rect, l, t), colour(kit::unpackRgb(rgb)) {}
  void draw(CDrawContext* context) override {
    ++draws;
    context->setFillColor(colour);
    context->fillRect(size);
    if (!outside.isEmpty()) context->fillRect(outside);
    // Left set, the flag would have the view drawn again at the next idle().
    setDirty(false);
  }
  void mouse(CDrawContext*, CPoint& where, long buttons) override {
    ++clicks;
    lastWhere = where;
    lastButtons = buttons;
  }
  bool onWheel(CDrawContext*, const CPoint&, float) override {
    ++wheels;
    return true;
  }
  long onKeyDown(CKeyCode&) override {
    ++keys;
    return 1;
  }
  // With requireLeft, a point inside the rectangle counts only while the left button is among
  // those passed in, so a right press there misses.
  bool hitTest(const CPoint& where, long buttons) override {
    return requireLeft ? (buttons & kLButton) && size.pointInside(where) : CControl::hitTest(where, buttons);
  }
  CColor colour;
  CRect outside;
  bool requireLeft = false;
  int draws = 0, clicks = 0, wheels = 0, keys = 0;
  CPoint lastWhere;
  long lastButtons = 0;
};

class FrameTest : public kit_test::KitFixture {
protected:
  // The order of adding is the stacking order. lower and upper share the area (30, 20) to (50,
  // 40), so (35, 25) lies in both and (15, 15) in lower alone. The frame takes each reference, so
  // nothing is deleted here.
  Patch* lower = add(new Patch(CRect(10, 10, 50, 40), 0x0000AA));
  Patch* upper = add(new Patch(CRect(30, 20, 80, 60), 0x00AA00));
  Patch* apart = add(new Patch(CRect(100, 10, 120, 30), 0xAA0000));
};

TEST_F(FrameTest, FirstIdleDrawsEverythingThenNothingUntilSomethingIsDirty) {
  frame->idle();
  EXPECT_EQ(backend->presentCount(), 1);
  EXPECT_EQ(backend->presentedArea(), CRect(0, 0, kWidth, kHeight));
  EXPECT_EQ(screenAt(35, 25), 0x00AA00u);  // the later view lies on top
  EXPECT_EQ(screenAt(15, 15), 0x0000AAu);

  backend->clearPresentRecord();
  frame->idle();
  EXPECT_EQ(backend->presentCount(), 0);
  EXPECT_EQ(lower->draws + upper->draws + apart->draws, 3);
}

TEST_F(FrameTest, IdleRedrawsTheDirtyViewKeepsHigherViewsOnTopAndShowsOnlyThat) {
  settle();
  lower->setValue(0.5f);  // a value change is what makes a control dirty
  frame->idle();
  EXPECT_EQ(lower->draws, 2);
  EXPECT_EQ(upper->draws, 2);  // repainted over the overlap only
  EXPECT_EQ(apart->draws, 1);
  EXPECT_EQ(screenAt(35, 25), 0x00AA00u);
  EXPECT_EQ(screenAt(15, 15), 0x0000AAu);
  // Only lower's rectangle is shown, although upper reaches to (80, 60): its second draw is
  // confined to the overlap.
  EXPECT_EQ(backend->presentedArea(), CRect(10, 10, 50, 40));
  EXPECT_FALSE(lower->isDirty());
}

TEST_F(FrameTest, DrawingOutsideTheViewIsShownToo) {
  settle();
  apart->outside = CRect(150, 100, 160, 110);
  apart->setDirty();
  frame->idle();
  EXPECT_EQ(screenAt(155, 105), 0xAA0000u);
  // The smallest rectangle around both fills: the view from (100, 10) to (120, 30) and the patch
  // from (150, 100) to (160, 110).
  EXPECT_EQ(backend->presentedArea(), CRect(100, 10, 160, 110));
}

TEST_F(FrameTest, ExposeShowsTheBufferWithoutRedrawing) {
  settle();
  backend->expose(CRect(0, 0, 20, 20));
  EXPECT_EQ(backend->presentCount(), 1);
  EXPECT_EQ(lower->draws, 1);
}

TEST_F(FrameTest, ClicksGoToTheTopmostEnabledViewUnderThePointer) {
  settle();
  backend->press(CPoint(35, 25), kLButton | kShift);
  EXPECT_EQ(upper->clicks, 1);
  EXPECT_EQ(lower->clicks, 0);
  EXPECT_EQ(upper->lastButtons, kLButton | kShift);
  EXPECT_EQ(upper->lastWhere, CPoint(35, 25));

  // A view with its mouse disabled is passed over, so the same point now reaches lower beneath it.
  upper->setMouseEnabled(false);
  backend->press(CPoint(35, 25));
  EXPECT_EQ(lower->clicks, 1);

  backend->press(CPoint(5, 5));  // nothing there
  EXPECT_EQ(lower->clicks + upper->clicks + apart->clicks, 2);
}

TEST_F(FrameTest, ModalViewTakesEveryEventAndOnlyOneMayBeModal) {
  settle();
  ASSERT_TRUE(frame->setModalView(apart));
  EXPECT_FALSE(frame->setModalView(lower));
  EXPECT_EQ(frame->getModalView(), apart);

  backend->press(CPoint(15, 15));
  backend->wheel(CPoint(15, 15), 1.f);
  backend->hover(CPoint(15, 15));
  // The pointer was last at (15, 15), over lower, yet the key goes to the modal view.
  backend->keyDown(kVKeyUp);
  EXPECT_EQ(lower->clicks + lower->wheels + lower->keys, 0);
  EXPECT_EQ(apart->keys, 1);
  backend->press(CPoint(105, 15));
  // Still one click after two presses: the press at (15, 15) missed the modal view and was dropped
  // rather than passed to lower.
  EXPECT_EQ(apart->clicks, 1);

  EXPECT_TRUE(frame->setModalView(nullptr));
  backend->press(CPoint(15, 15));
  EXPECT_EQ(lower->clicks, 1);
}

TEST_F(FrameTest, RemovingTheModalViewReleasesTheFrame) {
  // This extra reference keeps apart alive after removeView(), so that getFrame() can still be
  // asked; forget() gives it back.
  apart->remember();
  frame->setModalView(apart);
  frame->removeView(apart);
  EXPECT_EQ(frame->getModalView(), nullptr);
  EXPECT_EQ(apart->getFrame(), nullptr);
  apart->forget();
}

TEST_F(FrameTest, HitTestSeesTheButtons) {
  settle();
  apart->requireLeft = true;
  backend->press(CPoint(105, 15), kRButton);
  EXPECT_EQ(apart->clicks, 0);
  backend->press(CPoint(105, 15), kLButton);
  EXPECT_EQ(apart->clicks, 1);
}

TEST_F(FrameTest, WheelAndKeysGoToTheViewUnderThePointer) {
  settle();
  EXPECT_TRUE(backend->wheel(CPoint(105, 15), -1.f));
  EXPECT_EQ(apart->wheels, 1);
  EXPECT_FALSE(backend->wheel(CPoint(5, 5), -1.f));

  backend->hover(CPoint(15, 15));
  EXPECT_EQ(backend->keyDown(kVKeyLeft), 1);
  EXPECT_EQ(lower->keys, 1);
  backend->hover(CPoint(5, 5));
  // With no view under the pointer the key comes back as -1, unlike the 1 that Patch::onKeyDown
  // returns.
  EXPECT_EQ(backend->keyDown(kVKeyLeft), -1);
}

TEST_F(FrameTest, DoIdleStuffLetsTheEditorIdleAndRedraws) {
  settle();
  apart->setDirty();
  frame->doIdleStuff();
  EXPECT_EQ(editor.idles, 1);
  EXPECT_EQ(apart->draws, 2);
  frame->beginEdit(7);
  frame->endEdit(7);
  EXPECT_EQ(log.take(), (Lines{"begin 7", "end 7"}));
}

TEST_F(FrameTest, RedrawDrawsAndShowsEverythingAtOnce) {
  settle();
  CBitmap* back = new CBitmap(kit_test::makeImage(kWidth, kHeight, [](int, int) { return 0xFF777777u; }));
  frame->setBackground(back);
  back->forget();
  frame->redraw();
  // No patch covers (5, 5), so the new background shows there.
  EXPECT_EQ(screenAt(5, 5), 0x777777u);
  EXPECT_EQ(lower->draws, 2);
  EXPECT_EQ(backend->presentedArea(), CRect(0, 0, kWidth, kHeight));
}

TEST(SystemBackend, HeadlessUnlessAFactoryIsInstalled) {
  {
    CFrame frame(CRect(0, 0, 30, 20), nullptr, nullptr);
    EXPECT_NE(dynamic_cast<kit::HeadlessBackend*>(&frame.getBackend()), nullptr);
    EXPECT_EQ(frame.getFrameBuffer().width, 30);
  }
  void* seenWindow = nullptr;
  kit::HeadlessBackend* made = nullptr;
  kit::setSystemBackendFactory([&](void* window, const CRect& size) {
    seenWindow = window;
    auto backend = std::make_unique<kit::HeadlessBackend>(size.width(), size.height());
    made = backend.get();
    return backend;
  });
  int window = 0;
  {
    CFrame frame(CRect(0, 0, 30, 20), &window, nullptr);
    EXPECT_EQ(seenWindow, &window);
    EXPECT_EQ(&frame.getBackend(), made);
  }
  // The factory captures locals of this test by reference and stays installed until replaced, so
  // it must go before they do.
  kit::setSystemBackendFactory(nullptr);
}

// The scripted person: polls of the buttons step through the states, two polls each, the clock moves by
// each state's delay, and a used-up script means everything is let go.
TEST(HeadlessBackend, ScriptAdvancesPerPollAndEndsReleased) {
  kit::HeadlessBackend backend(10, 10);
  backend.begin(CPoint(1, 1), kLButton).moveBy(2, 0, 30).hold(kLButton | kShift, 20);
  EXPECT_EQ(backend.mouseLocation(), CPoint(1, 1));
  // This first poll already steps from the begin state to the move, hence (3, 1) and 30 ticks
  // right after it. Polls one and two report the move, three and four the hold at 30 + 20 = 50
  // ticks, and the fifth finds the script used up: no buttons, pointer left where it was.
  EXPECT_EQ(backend.mouseButtons(), kLButton);
  EXPECT_EQ(backend.mouseLocation(), CPoint(3, 1));
  EXPECT_EQ(backend.ticks(), 30u);
  EXPECT_EQ(backend.mouseButtons(), kLButton);
  EXPECT_EQ(backend.mouseButtons(), kLButton | kShift);
  EXPECT_EQ(backend.ticks(), 50u);
  EXPECT_EQ(backend.mouseButtons(), kLButton | kShift);
  EXPECT_EQ(backend.mouseButtons(), 0);
  EXPECT_EQ(backend.mouseLocation(), CPoint(3, 1));
  EXPECT_EQ(backend.pendingMouseStates(), 0u);
}

TEST(HeadlessBackend, WaitDoubleClickHonoursTheDoubleClickTime) {
  struct Case {
    std::uint32_t secondPressAfter;
    bool doubleClick;
  };
  // With the time set to 500, a second press delayed by 450 still makes a double click, while one
  // delayed by 500 does not.
  for (const Case c : {Case{100, true}, Case{450, true}, Case{500, false}}) {
    auto owned = std::make_unique<kit::HeadlessBackend>(10, 10);
    // Kept because the frame takes ownership of the backend, which is scripted only afterwards.
    kit::HeadlessBackend* backend = owned.get();
    CFrame frame(CRect(0, 0, 10, 10), std::move(owned));
    backend->setDoubleClickTime(500);
    backend->begin(CPoint(1, 1), kLButton).release().hold(kLButton, c.secondPressAfter);
    EXPECT_EQ(frame.getDrawContext()->waitDoubleClick(), c.doubleClick) << c.secondPressAfter;
  }
}

}  // namespace
