// A small kit frame in a real window: the platform's backend as a child of a host window,
// seen through pictures of the screen and driven by real input.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/window_backend.h"
#include "realwindow/harness.h"

#ifndef _WIN32
#include "kit/x11_backend.h"
#endif

namespace {

using namespace std::chrono_literals;
using realwindow::Point;

// Frame coordinates double as picture coordinates, as the frame sits at the host's top left
// corner. The four control rectangles do not overlap, so a click or a probed pixel belongs to one
// control at most.
constexpr CRect kFrameRect(0, 0, 200, 120);
constexpr CRect kButtonRect(10, 10, 40, 30);
constexpr CRect kKnobRect(60, 60, 100, 100);
constexpr CRect kFieldRect(110, 10, 190, 24);
constexpr CRect kMenuRect(110, 40, 190, 54);
constexpr std::uint32_t kButtonOff = 0xC82828;
constexpr std::uint32_t kButtonOn = 0x28C828;
constexpr std::uint32_t kKnobFace = 0x303040;

// Puts x in red and y in green, so every pixel of the 200 by 120 frame has its own colour and a
// shifted or scaled picture cannot pass. Point (57, 33) gives 0x392180. Sides above 256 would make
// the colours repeat.
std::uint32_t backgroundAt(int x, int y) {
  return (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) << 8) | 0x80u;
}

// Fills row by row and forces alpha to opaque. colourAt is a plain function pointer, so only
// lambdas without captures fit.
kit::DecodedImage makeImage(int w, int h, std::uint32_t (*colourAt)(int, int)) {
  kit::DecodedImage image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.pixels[static_cast<std::size_t>(y * w + x)] = 0xFF000000u | colourAt(x, y);
  return image;
}

// What the editor and the listener are told, read by the test's thread only.
struct Record : CFrameEditor, CControlListener {
  void beginEdit(long tag) override { lines.push_back("begin " + std::to_string(tag)); }
  void endEdit(long tag) override { lines.push_back("end " + std::to_string(tag)); }
  // Notes the change first and then has the control redraw itself; without the update a value
  // changed by the mouse would not be drawn from here.
  void valueChanged(CDrawContext* context, CControl* control) override {
    lines.push_back("changed " + std::to_string(control->getTag()));
    changes.push_back({control->getTag(), control->getValue()});
    control->update(context);
  }
  long changesOf(long tag) const {
    long n = 0;
    for (const auto& change : changes) n += change.first == tag;
    return n;
  }
  // Keeps begin, changed and end in the order they came, for checks on how an edit is bracketed;
  // changes holds the values by tag.
  std::vector<std::string> lines;
  std::vector<std::pair<long, float>> changes;
};

class FrameWindow : public ::testing::Test {
protected:
  // One host window for the whole program, as a host keeps its window while the editor opens
  // and closes in it (and a top-level window costs Wine seconds to take down without a window manager).
  static void SetUpTestSuite() { sharedHost = new realwindow::HostWindow(kFrameRect.width() + 40, kFrameRect.height() + 40); }
  static void TearDownTestSuite() {
    delete sharedHost;
    sharedHost = nullptr;
  }

  // Builds a fresh frame in the shared host for each test. The backend is installed before the
  // frame is constructed, because the frame already has its backend when the constructor is done.
  void SetUp() override {
    ASSERT_TRUE(host.isOpen()) << "no host window";
    kit::installWindowBackend();
    frame = std::make_unique<CFrame>(kFrameRect, host.parentPointer(), &record);
    // A headless frame would draw into its buffer without showing anything, and each later check
    // would fail for a misleading reason, so the test stops here.
    ASSERT_EQ(dynamic_cast<kit::HeadlessBackend*>(&frame->getBackend()), nullptr)
        << "the frame fell back to the headless backend";
    frame->setKnobMode(kLinearMode);

    auto* background = new CBitmap(makeImage(kFrameRect.width(), kFrameRect.height(), backgroundAt));
    frame->setBackground(background);
    // Bitmaps are reference counted: forget() gives up the reference from new, and the frame's own
    // keeps the bitmap alive. The strips below are handled the same way.
    background->forget();
    // Two frames of 20 rows stacked in one bitmap: rows 0 to 19 show off, rows 20 to 39 on.
    auto* buttonStrip = new CBitmap(makeImage(kButtonRect.width(), 2 * kButtonRect.height(),
                                              [](int, int y) { return y < 20 ? kButtonOff : kButtonOn; }));
    button = new COnOffButton(kButtonRect, &record, 1, buttonStrip);
    buttonStrip->forget();
    frame->addView(button);

    // A face behind the handle, so each drawing replaces the last one.
    auto* knobFace = new CBitmap(makeImage(kKnobRect.width(), kKnobRect.height(), [](int, int) { return kKnobFace; }));
    knob = new CKnob(kKnobRect, &record, 2, knobFace, nullptr);
    knobFace->forget();
    // The middle of the range leaves room for a drag in either direction, and the knob tests
    // compute their expected values from it.
    knob->setValue(0.5f);
    frame->addView(knob);

    field = new CTextEdit(kFieldRect, &record, 3, "1.0");
    field->setBackColor(CColor{237, 235, 213, 255});
    field->setFontColor(CColor{75, 75, 90, 255});
    field->setFrameColor(CColor{75, 75, 90, 255});
    frame->addView(field);

    menu = new COptionMenu(kMenuRect, &record, 4, nullptr, nullptr, kCheckStyle);
    for (const char* entry : {"Alpha", "Beta", "Gamma"}) menu->addEntry(entry);
    menu->setCurrent(0);
    menu->setBackColor(CColor{237, 235, 213, 255});
    menu->setFontColor(CColor{75, 75, 90, 255});
    frame->addView(menu);

    // Each test starts from a window that already shows the finished drawing, so pictures taken at
    // once are valid.
    settle();
  }

  // The person is joined first, as its steps run on another thread and use this fixture. The frame
  // goes next, while the host window is still there, and the factory is cleared once no frame is
  // left.
  void TearDown() override {
    person.join();
    frame.reset();
    kit::setSystemBackendFactory(nullptr);
  }

  void idle() { frame->idle(); }
  // Idles until the screen shows the frame's latest drawing, pixel for pixel.
  void settle() {
    // Compares only the frame's own area, leaving out the host's margin, and gives up at the first
    // differing pixel so that the next turn can idle again.
    const bool painted = runUntil([this] {
      const kit::PixelBuffer shown = host.picture();
      const kit::PixelBuffer& drawn = frame->getFrameBuffer();
      for (int y = kFrameRect.top; y < kFrameRect.bottom; ++y)
        for (int x = kFrameRect.left; x < kFrameRect.right; ++x)
          if (shown.at(x, y) != drawn.at(x, y)) return false;
      return true;
    });
    EXPECT_TRUE(painted) << "the window did not show the frame's drawing";
  }
  // Idles the frame during the wait, so pending redraws and window events are served; a bare sleep
  // would keep the awaited state from arriving.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = realwindow::kWindowSystemPatience) {
    return host.runUntil(done, timeout, [this] { idle(); });
  }
  // The person acts on their own thread while this one serves the window.
  void act(std::function<bool(realwindow::Input&)> steps) { person.act(std::move(steps)); }
  // Waits with the window being served before it joins. Joining straight away would block this
  // thread while the person's steps may still need the window to respond.
  void finish() {
    runUntil([this] { return person.done(); });
    EXPECT_EQ(person.join(), "") << "input step failed";
  }
  Point at(int x, int y) const { return host.toScreen(x, y); }
  // Integer halves: the button's centre is (25, 20), the same pixel whose colour the button tests
  // read.
  Point centreOf(const CRect& r) const { return at((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

  static realwindow::HostWindow* sharedHost;
  // Bound when the fixture is constructed, which is after SetUpTestSuite has made the window.
  realwindow::HostWindow& host = *sharedHost;
  // Declared before frame and so destroyed after it, since the frame and its controls hold
  // pointers to it.
  Record record;
  std::unique_ptr<CFrame> frame;
  // This and the three pointers below are handed to the frame by addView and are not deleted here;
  // they must not be used once frame is reset.
  COnOffButton* button = nullptr;
  CKnob* knob = nullptr;
  CTextEdit* field = nullptr;
  COptionMenu* menu = nullptr;
  // Declared last, so it is destroyed before anything its steps refer to.
  realwindow::Person person;
};

realwindow::HostWindow* FrameWindow::sharedHost = nullptr;

TEST_F(FrameWindow, OpensAtItsSizeAndShowsTheFrameBuffer) {
  const realwindow::Size size = host.childSize();
  EXPECT_EQ(size.width, kFrameRect.width());
  EXPECT_EQ(size.height, kFrameRect.height());

  const kit::PixelBuffer picture = host.picture();
  realwindow::savePicture(picture, "frame-opened.png");
  // The host is made 40 pixels wider than the frame. Stops the test on a mismatch, as the probes
  // below rely on this layout.
  ASSERT_EQ(picture.width, host.childSize().width + 40);
  const kit::PixelBuffer& buffer = frame->getFrameBuffer();
  // Corners and inner points of the background, the button's off frame, and the field.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {199, 0}, {0, 119}, {199, 119}, {57, 33}, {150, 110}}) {
    EXPECT_EQ(picture.at(x, y), backgroundAt(x, y)) << "at " << x << "," << y;
    EXPECT_EQ(picture.at(x, y), buffer.at(x, y)) << "at " << x << "," << y;
  }
  EXPECT_EQ(picture.at(25, 20), kButtonOff);
  EXPECT_EQ(picture.at(111, 11), buffer.at(111, 11));
  // Beyond the frame lies the host's own window.
  EXPECT_EQ(picture.at(220, 140), 0x505050u);
}

// The counts run on through the test, so the second click is awaited as 2. settle() comes before
// each colour check because the value changes ahead of the screen.
TEST_F(FrameWindow, ClickTogglesTheButtonAndTheWindowShowsIt) {
  act([this](realwindow::Input& in) { return in.click(centreOf(kButtonRect)); });
  EXPECT_TRUE(runUntil([this] { return record.changesOf(1) == 1; })) << "no click reached the button";
  finish();
  EXPECT_EQ(button->getValue(), 1.f);
  settle();
  EXPECT_EQ(host.picture().at(25, 20), kButtonOn);

  act([this](realwindow::Input& in) { return in.click(centreOf(kButtonRect)); });
  EXPECT_TRUE(runUntil([this] { return record.changesOf(1) == 2; }));
  finish();
  EXPECT_EQ(button->getValue(), 0.f);
  settle();
  EXPECT_EQ(host.picture().at(25, 20), kButtonOff);
}

TEST_F(FrameWindow, BothClicksOfADoubleClickReachTheButton) {
  // The second one comes as a double-click message on Windows.
  act([this](realwindow::Input& in) { return in.click(centreOf(kButtonRect)) && in.click(centreOf(kButtonRect)); });
  // Waits for the person as well as the count, and the count is checked again after finish(), so a
  // surplus third change would show.
  EXPECT_TRUE(runUntil([this] { return person.done() && record.changesOf(1) == 2; }));
  finish();
  EXPECT_EQ(record.changesOf(1), 2);
  EXPECT_EQ(button->getValue(), 0.f);
}

TEST_F(FrameWindow, ShiftHeldThroughADragReachesTheKnob) {
  // Read from the press and polled during the drag: the fine mode, ten times finer.
  act([this](realwindow::Input& in) {
    const bool dragged = in.keyDown("shift") && in.drag(at(80, 95), at(80, 55), 8);
    // keyUp stands first so that Shift is let go even when the drag failed; the other way round,
    // && would skip it and leave the key down for later tests.
    return in.keyUp("shift") && dragged;
  });
  EXPECT_TRUE(runUntil([this] { return person.done(); }));
  finish();
  EXPECT_NEAR(knob->getValue(), 0.52f, 1e-4f);
}

TEST_F(FrameWindow, AKnobHeldStillStaysAndTellsItsProcessorCost) {
  // The drag loop polls; with nothing moving it should wait for input, not spin. The cost is
  // printed for the record, not judged: a timed figure fails on slow or sanitized machines.
  double spent = -1;
  act([this, &spent](realwindow::Input& in) {
    if (!in.moveTo(at(80, 80)) || !in.press(1)) return false;
    std::this_thread::sleep_for(100ms);
    const double before = realwindow::processSeconds();
    std::this_thread::sleep_for(1000ms);
    spent = realwindow::processSeconds() - before;
    return in.release(1);
  });
  EXPECT_TRUE(runUntil([this] { return person.done(); }));
  finish();
  EXPECT_GE(spent, 0.0);
  EXPECT_EQ(knob->getValue(), 0.5f) << "held still, the knob keeps its value";
  // Must stop the test here, because front() and back() on an empty vector are undefined.
  ASSERT_FALSE(record.lines.empty()) << "the press did not reach the knob";
  EXPECT_EQ(record.lines.front(), "begin 2");
  EXPECT_EQ(record.lines.back(), "end 2");
  std::printf("processor time while a button was held still for 1 s: %.3f s\n", spent);
}

TEST_F(FrameWindow, DragMovesTheKnobWhileTheWindowKeepsPainting) {
  const kit::PixelBuffer before = host.picture();
  // 40 pixels up: a linear drag's 200-pixel range gives a fifth of it.
  act([this](realwindow::Input& in) { return in.drag(at(80, 95), at(80, 55), 8); });
  EXPECT_TRUE(runUntil([this] { return person.done(); }));
  finish();
  // Starts at 0.5 and gains 40 / 200 = 0.2.
  EXPECT_NEAR(knob->getValue(), 0.7f, 1e-4f);
  ASSERT_FALSE(record.lines.empty());
  EXPECT_EQ(record.lines.front(), "begin 2");
  EXPECT_EQ(record.lines.back(), "end 2");
  EXPECT_GE(record.changesOf(2), 2) << "the value moved in steps as the drag went on";

  settle();
  const kit::PixelBuffer after = host.picture();
  realwindow::savePicture(after, "knob-dragged.png");
  // Counts pixels that differ between the two pictures. Asking for more than 10 of the 1600 shows
  // a real move without fixing the handle's shape.
  int changed = 0;
  for (int y = kKnobRect.top; y < kKnobRect.bottom; ++y)
    for (int x = kKnobRect.left; x < kKnobRect.right; ++x) changed += before.at(x, y) != after.at(x, y);
  EXPECT_GT(changed, 10) << "the knob's handle did not move on the screen";
  // ASSERT ends at the first wrong pixel and so avoids up to 1600 failure messages.
  for (int y = kKnobRect.top; y < kKnobRect.bottom; ++y)
    for (int x = kKnobRect.left; x < kKnobRect.right; ++x)
      ASSERT_EQ(after.at(x, y), frame->getFrameBuffer().at(x, y)) << "at " << x << "," << y;
}

// Three entries in a row on one field, each building on the text and counts the last one left:
// Return keeps "42.5", Escape leaves it in place, and a click on the button keeps "3".
TEST_F(FrameWindow, TextEntryKeptByEnterOrAClickOutsideAndDroppedByEscape) {
  act([this](realwindow::Input& in) {
    // Typing has to wait until the entry is open, or the first keys would go elsewhere. What is
    // typed replaces the old text: "1.0" becomes "42.5", not a mixture.
    if (!in.click(centreOf(kFieldRect)) || !in.waitForTextEntry(host)) return false;
    realwindow::savePicture(realwindow::screenPicture(), "text-entry-open.png");
    return in.type("42.5") && in.key("Return");
  });
  EXPECT_TRUE(runUntil([this] { return record.changesOf(3) == 1; })) << "the entry did not end";
  finish();
  EXPECT_STREQ(field->getText(), "42.5");

  act([this](realwindow::Input& in) {
    return in.click(centreOf(kFieldRect)) && in.waitForTextEntry(host) && in.type("7") && in.key("Escape");
  });
  // A cancelled entry reports nothing, so there is no count to wait for and the end of the steps
  // is awaited instead.
  EXPECT_TRUE(runUntil([this] { return person.done(); }));
  finish();
  settle();
  EXPECT_STREQ(field->getText(), "42.5");
  EXPECT_EQ(record.changesOf(3), 1) << "a cancelled entry told the listener";

  act([this](realwindow::Input& in) {
    return in.click(centreOf(kFieldRect)) && in.waitForTextEntry(host) && in.type("3") &&
           in.click(centreOf(kButtonRect));
  });
  // The click on the button ends the entry, and then reaches the button.
  EXPECT_TRUE(runUntil([this] { return record.changesOf(3) == 2 && record.changesOf(1) == 1; }))
      << "a click outside did not end the entry, or did not reach the button";
  finish();
  EXPECT_STREQ(field->getText(), "3");
  EXPECT_EQ(button->getValue(), 1.f);
}

#ifndef _WIN32
// Under Wine the keyboard focus is Win32's own and moves with activation; natively another
// program can take it at any time.
TEST_F(FrameWindow, TextEntryKeptWhenTheKeyboardFocusGoesElsewhere) {
  // Moves the focus to the host without a click or a key, so the loss of focus alone must end the
  // entry and keep its text.
  act([this](realwindow::Input& in) {
    return in.click(centreOf(kFieldRect)) && in.waitForTextEntry(host) && in.type("9") &&
           in.focusWindow(host.parentPointer());
  });
  EXPECT_TRUE(runUntil([this] { return record.changesOf(3) == 1; })) << "losing the focus did not end the entry";
  finish();
  EXPECT_STREQ(field->getText(), "9");
}
#endif

TEST_F(FrameWindow, PopupMenuChoosesTheClickedEntry) {
  act([this](realwindow::Input& in) {
    if (!in.click(centreOf(kMenuRect))) return false;
    const std::optional<realwindow::MenuWindow> shown = in.waitForMenu();
    if (!shown) return false;
    realwindow::savePicture(realwindow::screenPicture(), "menu-open.png");
    Point third;
    // Uses the entry's own rectangle when the menu's items can be listed; otherwise the point is
    // worked out from the menu's frame.
    if (shown->items.size() >= 3) {
      third = shown->items[2].centre();
    } else {
#ifndef _WIN32
      // The middle of the third row lies below the border by two full rows and half of another.
      third = Point{shown->frame.left + 20, shown->frame.top + kit::x11::kMenuBorder + 2 * kit::x11::kMenuItemHeight +
                                                kit::x11::kMenuItemHeight / 2};
#endif
    }
    return in.click(third);
  });
  EXPECT_TRUE(runUntil([this] { return record.changesOf(4) == 1; })) << "no entry was chosen";
  finish();
  // Entries count from 0, so "Gamma" is 2, and the control's value is that index itself, not a
  // fraction of the range.
  EXPECT_EQ(menu->getCurrent(), 2);
  EXPECT_EQ(menu->getValue(), 2.f);
}

TEST_F(FrameWindow, PopupMenuClosedByAClickOutsideChoosesNothing) {
  // Point (20, 100) is bare background. The menu must be seen to close before the button is
  // clicked, or that click could still go to the menu.
  act([this](realwindow::Input& in) {
    return in.click(centreOf(kMenuRect)) && in.waitForMenu() && in.click(at(20, 100)) && in.waitForMenuClosed() &&
           in.click(centreOf(kButtonRect));
  });
  EXPECT_TRUE(runUntil([this] { return record.changesOf(1) == 1; })) << "the window did not take clicks again";
  finish();
  // Checked after the button's later click has come through, so a wrongly reported menu choice
  // would already be recorded.
  EXPECT_EQ(record.changesOf(4), 0);
  EXPECT_EQ(menu->getCurrent(), 0);
}

}  // namespace
