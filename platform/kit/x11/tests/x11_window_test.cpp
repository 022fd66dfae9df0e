// The X11 backend's own rules: no window for a parent that does not exist (and no X error
// that would end the host), no harm when the host destroys its window first, pixels in
// any TrueColor layout, and the editing rules of the drawn text entry.
// gtest first: Xlib's None macro would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "drawn_popups.h"
#include "kit/kit.h"
#include "kit/x11_backend.h"
#include "x11_pixels.h"

namespace {

constexpr CRect kSize(0, 0, 120, 80);

// The fixture's connection plays the host. The backend opens another, so the two share nothing but
// window ids on the server. Without a display the tests fail instead of being skipped.
class X11Backend : public ::testing::Test {
protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display";
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }
  Window makeTopLevel() {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 150, 0, 0, 0);
    // The server keeps no order between connections, so the window must exist there before the
    // backend names it on its own.
    XSync(display, False);
    return window;
  }
  Display* display = nullptr;
};

TEST_F(X11Backend, NoWindowWithoutARealParent) {
  const Window destroyed = makeTopLevel();
  XDestroyWindow(display, destroyed);
  // Makes sure that the server has carried out the destruction before the old id is tried as a
  // parent.
  XSync(display, False);
  // A default X error handler would end the process on the bad ids.
  for (unsigned long parent : {0ul, static_cast<unsigned long>(destroyed), 0x1FFFFFFul}) {
    EXPECT_EQ(kit::x11::createBackend(parent, kSize), nullptr) << std::hex << parent;
  }
  // A living parent, so that only the empty size can be the cause of the refusal.
  const Window host = makeTopLevel();
  EXPECT_EQ(kit::x11::createBackend(host, CRect()), nullptr) << "empty size";
  XDestroyWindow(display, host);
}

TEST_F(X11Backend, SurvivesTheHostDestroyingItsWindowFirst) {
  const Window host = makeTopLevel();
  XMapWindow(display, host);
  auto backend = kit::x11::createBackend(host, kSize);
  ASSERT_NE(backend, nullptr);
  // The frame takes over the backend, so the reset at the end also runs the backend's destructor
  // on a window that is long gone.
  auto frame = std::make_unique<CFrame>(kSize, std::move(backend));
  frame->redraw();
  XDestroyWindow(display, host);
  // From here the window is dead on the server, while the backend's connection has yet to read the
  // notice. The next redraw therefore draws to an id that no longer exists.
  XSync(display, False);
  // Drawing before and after the backend has read the destruction.
  frame->redraw();
  frame->idle();
  frame->redraw();
  // The mask leaves out modifier bits, as only the buttons matter for ending a gesture.
  EXPECT_EQ(frame->getBackend().mouseButtons() & kMouseButtonBits, 0);
  // Both popups must return at once; a loop waiting for a person would hang the test.
  EXPECT_EQ(frame->getBackend().popupMenu(kit::PopupMenuRequest{CRect(0, 0, 10, 10), {"a"}, 0}), -1);
  EXPECT_EQ(frame->getBackend().editText(kit::TextEntryRequest{CRect(0, 0, 40, 12), ""}), std::nullopt);
  frame.reset();
  XSync(display, False);
}

// Visuals are filled in by hand, so layouts the test's display does not offer are covered too.
// That works because the constructor only reads the masks and the display's byte order.
TEST_F(X11Backend, PixelsInEachTrueColorLayout) {
  struct Case {
    const char* name;
    unsigned long red, green, blue;
    int depth;
    unsigned long expected;  // of 0xFF8040
  };
  // The three channels of the colour differ, so swapped channels show up: with red in the low byte
  // it becomes 0x4080FF. At depth 32 the byte outside the masks must come out as 0xFF.
  const Case cases[] = {
      {"rgb888", 0xFF0000, 0xFF00, 0xFF, 24, 0xFF8040},
      {"bgr888", 0xFF, 0xFF00, 0xFF0000, 24, 0x4080FF},
      {"rgb565", 0xF800, 0x07E0, 0x001F, 16, (0x1Ful << 11) | (0x20ul << 5) | 0x08ul},
      {"argb8888", 0xFF0000, 0xFF00, 0xFF, 32, 0xFFFF8040},
  };
  for (const Case& c : cases) {
    Visual visual{};
    visual.c_class = TrueColor;
    visual.red_mask = c.red;
    visual.green_mask = c.green;
    visual.blue_mask = c.blue;
    const kit::x11::PixelWriter writer(display, &visual, c.depth);
    EXPECT_EQ(writer.pixelOf(0xFF8040), c.expected) << c.name;
  }
}

// Runs key steps on a fresh line and checks text and caret. A line starts with its text selected,
// so the first step decides whether that text is replaced or kept.
TEST(DrawnTextEntry, EditingRules) {
  using Step = void (*)(kit::x11::EntryLine&);
  struct Case {
    const char* name;
    const char* initial;
    std::vector<Step> steps;
    const char* text;
    std::size_t caret;
  };
  const Step type7 = [](kit::x11::EntryLine& l) { l.type('7'); };
  const Step backspace = [](kit::x11::EntryLine& l) { l.backspace(); };
  const Step erase = [](kit::x11::EntryLine& l) { l.erase(); };
  const Step left = [](kit::x11::EntryLine& l) { l.left(); };
  const Step home = [](kit::x11::EntryLine& l) { l.home(); };
  const Step end = [](kit::x11::EntryLine& l) { l.end(); };
  // In the moving case, end puts the caret at 3 and left at 2; backspace then removes the point
  // and leaves "10" with the caret at 1.
  const Case cases[] = {
      {"typing replaces the selected text", "1.0", {type7}, "7", 1},
      {"backspace on the selection clears it", "1.0", {backspace, type7}, "7", 1},
      {"end keeps the text and appends", "1.0", {end, type7}, "1.07", 4},
      {"left starts at the front", "1.0", {left, type7}, "71.0", 1},
      {"backspace after moving", "1.0", {end, left, backspace}, "10", 1},
      {"delete at the caret", "1.0", {home, erase}, ".0", 0},
      {"backspace at the front does nothing", "1.0", {home, backspace}, "1.0", 0},
      {"an empty text types at once", "", {type7, type7}, "77", 2},
  };
  for (const Case& c : cases) {
    kit::x11::EntryLine line(c.initial);
    for (Step step : c.steps) step(line);
    EXPECT_EQ(line.text(), c.text) << c.name;
    EXPECT_EQ(line.caret(), c.caret) << c.name;
  }
  // The initial text is cut to the limit as well, not just typed characters.
  kit::x11::EntryLine full(std::string(300, 'x'));
  EXPECT_EQ(full.text().size(), CTextEdit::kMaxTextLength);
  // Drops the selection first. Otherwise the typed character would replace the whole text, and the
  // limit would not be tested.
  full.end();
  full.type('y');
  EXPECT_EQ(full.text().size(), CTextEdit::kMaxTextLength) << "typed past the field's limit";
}

}  // namespace
