// The property page as hosts and people meet it under Wine: a host window driving
// IPropertyPage, clicks on the program bar with real input, the edit menu and the program
// lists, the rename dialog, the editors below the bar (the equaliser's own, a test plug-in's
// own with its idle calls, the generic rows and their drag), Help, and Wine's property frame.
#include <windows.h>
#include <htmlhelp.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "page_fixture.h"
#include "realwindow/dialog_watcher.h"
#include "resources/resource_ids.h"
#include "server/adapter_globals.h"
#include "test_plugin_log.h"

using namespace std::chrono_literals;
using pagetest::kBarHeight;
using pagetest::kPageHeight;
using pagetest::kPageWidth;
using pagetest::MenuEntry;

// Declared here so that the property frame test can ask for class objects by a direct call, with
// no registered library in between.
extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);

namespace {

// Gives each test the state an adapter in use would have: a module handle, loaded resources and
// one counted object. The apartment member is built before SetUp and destroyed after TearDown, so
// COM is initialised on the test's thread for the whole test, including the destructors of the
// test's local objects.
class PageTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test program itself stands in as the adapter's module, and bitmapPixels loads its
    // reference bitmaps from the same program.
    adapter::module = GetModuleHandleA(nullptr);
    // The test stands for a class factory the host keeps: the resources live between pages.
    if (adapter::liveObjectCount == 0) InitAdapterResources();
    // This count is held until TearDown, so pages and filters that come and go inside a test do
    // not bring it back to zero.
    adapter::objectCreated();
  }
  void TearDown() override { adapter::objectDestroyed(); }
  // A host's window thread is a single-threaded apartment (the help viewer needs one).
  struct Apartment {
    Apartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~Apartment() { CoUninitialize(); }
  } apartment;
};

// Activates the page in window and lets it show before the person acts.
void showPage(pagetest::LinkedPage& linked, realwindow::HostWindow& window) {
  linked.activate(static_cast<HWND>(window.parentPointer()));
  window.runFor(300ms);
}

using PageHostTest = PageTest;
using PageWindowTest = PageTest;

// A bitmap resource of this program as 0x00RRGGBB pixels.
kit::PixelBuffer bitmapPixels(int id) {
  // Asks GDI for the bitmap as 32-bit pixels whatever its stored depth is, so the result can be
  // compared directly with a window picture. At 32 bits a row needs no padding, which lets
  // GetDIBits write straight into the pixel vector.
  HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
  BITMAP info = {};
  GetObjectA(bitmap, sizeof info, &info);
  kit::PixelBuffer pixels(info.bmWidth, info.bmHeight);
  BITMAPINFO header = {};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks for rows from top to bottom; with a positive one the picture would
  // arrive upside down.
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.pixels.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  // GDI gives the fourth byte no meaning for BI_RGB, so it is cleared before pixels are compared.
  for (uint32_t& pixel : pixels.pixels) pixel &= 0xFFFFFF;
  return pixels;
}

uint32_t pixelAt(const kit::PixelBuffer& picture, int x, int y) { return picture.at(x, y) & 0xFFFFFF; }

// Pixels of picture in the box that differ from expected(x, y).
template <typename Expected>
int differingPixels(const kit::PixelBuffer& picture, int left, int top, int right, int bottom, Expected expected) {
  // The right and bottom edges are exclusive: the box 0, 0, 31, 16 covers 31 columns and 16 rows,
  // 496 pixels. The expected function receives picture coordinates, so callers subtract the origin
  // of their own artwork.
  int count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) count += pixelAt(picture, x, y) != expected(x, y) ? 1 : 0;
  return count;
}

// Counting stops at 65 colours, which keeps the linear search short; callers can only test against
// limits up to 64.
int distinctColours(const kit::PixelBuffer& picture, int left, int top, int right, int bottom) {
  std::vector<uint32_t> seen;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t pixel = pixelAt(picture, x, y);
      if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) seen.push_back(pixel);
      if (seen.size() > 64) return static_cast<int>(seen.size());
    }
  return static_cast<int>(seen.size());
}

std::string programName(VstHost* host, int32_t index) {
  char name[64] = {};
  host->getProgramName(index, name);
  return name;
}

// Counts the calls with this opcode in the test plug-in's log. Tests that need exact numbers clear
// the log first, so that calls made during loading do not count.
int countDispatches(const TestPluginLibrary& plugin, int32_t opcode) {
  int count = 0;
  for (const TestPluginCall& call : plugin.calls())
    count += call.kind == TestPluginCall::kDispatch && call.opcode == opcode ? 1 : 0;
  return count;
}

// Covers the page without a window. A new page reports itself dirty until Apply is called, and a
// refused SetObjects call must not disturb the existing link, which only a call with zero objects
// takes away.
TEST_F(PageHostTest, AnswersItsInfoDirtinessAndLinksAsAHostAsks) {
  pagetest::LinkedPage linked(LINDREL_PLUGIN_FILE);
  IPropertyPage* page = linked.property();
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  PROPPAGEINFO info = {};
  // A marker value that GetPageInfo has to leave as it is.
  info.cb = 12345;
  ASSERT_EQ(page->GetPageInfo(&info), S_OK);
  EXPECT_EQ(info.cb, 12345u) << "the structure's own size is not written";
  EXPECT_EQ(info.size.cx, 640);
  // 453 is the 437 pixel editor area plus the 16 pixel bar.
  EXPECT_EQ(info.size.cy, 453);
  EXPECT_STREQ(info.pszTitle, L"Orvik Lindrel DX");
  EXPECT_STREQ(info.pszDocString, L"");
  EXPECT_STREQ(info.pszHelpFile, L"");
  EXPECT_EQ(info.dwHelpContext, 0u);
  // The strings were allocated for the caller, who has to free them with the COM allocator.
  CoTaskMemFree(info.pszTitle);
  CoTaskMemFree(info.pszDocString);
  CoTaskMemFree(info.pszHelpFile);

  ASSERT_EQ(linked.page()->linkedFilter(), linked.dxFilter());
  IUnknown* nothing[] = {nullptr};
  // A null array and an array with a null entry are both refused with E_POINTER, before any
  // interface is asked for.
  EXPECT_EQ(page->SetObjects(1, nullptr), E_POINTER);
  EXPECT_EQ(page->SetObjects(1, nothing), E_POINTER);
  // The page itself has no IPanelLink.
  IUnknown* notAFilter[] = {page};
  EXPECT_EQ(page->SetObjects(1, notAFilter), E_NOINTERFACE);
  EXPECT_EQ(linked.page()->linkedFilter(), linked.dxFilter()) << "a refused object leaves the link in place";
  EXPECT_EQ(page->TranslateAccelerator(nullptr), E_NOTIMPL);
  EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(linked.page()->linkedFilter(), nullptr);
}

// Follows one page through opening, moving, closing, opening again and opening without a filter.
// Window positions are checked first and then the drawn pixels, which are compared with the bar's
// own bitmap.
TEST_F(PageWindowTest, ShowsTheProgramBarOverTheEqualisersEditorAndMovesAndClosesWithIt) {
  realwindow::HostWindow window(kPageWidth + 20, kPageHeight + kBarHeight + 20, "page host");
  pagetest::LinkedPage linked(LINDREL_PLUGIN_FILE);
  auto parent = static_cast<HWND>(window.parentPointer());
  // The page starts away from the parent's origin, so a child placed without regard to the
  // rectangle's left and top would be noticed.
  const RECT area = {10, 20, 10 + kPageWidth, 20 + kPageHeight + kBarHeight};
  ASSERT_EQ(linked.property()->Activate(parent, &area, TRUE), S_OK);
  VstHost* host = linked.host();
  ASSERT_TRUE(host->hasEditorOpen());
  EXPECT_FALSE(host->openEditor(parent)) << "a second opening does nothing";

  // GetWindowRect answers in screen coordinates; mapping the rectangle as two points turns it into
  // the parent's client coordinates, the ones Activate and Move use.
  auto placeOf = [parent](HWND child) {
    RECT box = {};
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&box), 2);
    return box;
  };
  HWND bar = linked.page()->programBar();
  ASSERT_NE(bar, nullptr);
  char className[32] = {};
  GetClassNameA(bar, className, sizeof className);
  EXPECT_STREQ(className, "PanelWndClass");
  RECT box = placeOf(bar);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.right - box.left, 640);
  EXPECT_EQ(box.bottom - box.top, 16);
  HWND editor = host->plugWindowHandle();
  ASSERT_NE(editor, nullptr);
  box = placeOf(editor);
  EXPECT_EQ(box.left, 10);
  // The editor begins directly under the bar: 20 + 16 = 36.
  EXPECT_EQ(box.top, 36);
  EXPECT_EQ(box.right - box.left, 640);
  EXPECT_EQ(box.bottom - box.top, 437);
  ASSERT_NE(GetWindow(host->editorWrapperWindow(), GW_CHILD), nullptr) << "the equaliser's editor is open";

  // Moving to the origin also makes page coordinates equal picture coordinates for the pixel
  // checks below.
  const RECT moved = {0, 0, kPageWidth, kPageHeight + kBarHeight};
  ASSERT_EQ(linked.property()->Move(&moved), S_OK);
  EXPECT_EQ(placeOf(bar).left, 0);
  EXPECT_EQ(placeOf(bar).top, 0);
  EXPECT_EQ(placeOf(editor).top, 16);
  EXPECT_EQ(placeOf(editor).bottom - placeOf(editor).top, 437);

  // The forced repaint has long happened by then; the meters have run a few rounds.
  window.runFor(700ms);
  const kit::PixelBuffer picture = window.picture();
  realwindow::savePicture(picture, "page_equaliser.png");
  const kit::PixelBuffer barArt = bitmapPixels(IDB_PROGRAM_BAR);
  // The bar is wider than its artwork: from x = 400 on, column 399 is expected to repeat up to the
  // right edge, so x = 639 is compared with column 399.
  auto barPixel = [&](int x, int y) { return pixelAt(barArt, x < 400 ? x : 399, y); };
  EXPECT_EQ(differingPixels(picture, 0, 0, 31, 16, barPixel), 0) << "the EDIT button";
  EXPECT_EQ(differingPixels(picture, 176, 0, 640, 16, barPixel), 0) << "the arrow and the plain bar to the right";
  // The name's text is not compared letter by letter; it is enough that more than 20 pixels
  // between the button and the arrow differ from the bare artwork.
  EXPECT_GT(differingPixels(picture, 31, 3, 176, 16, barPixel), 20) << "the program's name";
  EXPECT_GT(distinctColours(picture, 0, 16, 640, 453), 20) << "the equaliser's editor below the bar";

  // Deactivate has to destroy both windows and close the plug-in's editor, yet leave the link in
  // place, since the next activation opens the editor again without another SetObjects call.
  ASSERT_EQ(linked.property()->Deactivate(), S_OK);
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_FALSE(host->hasEditorOpen());
  host->closeEditor();  // closing with nothing open does nothing
  linked.activate(parent);
  EXPECT_TRUE(host->hasEditorOpen()) << "the page opens again";
  linked.property()->Deactivate();

  // Unlinked, the page still shows its bar, with no name and no editor.
  ASSERT_EQ(linked.property()->SetObjects(0, nullptr), S_OK);
  linked.activate(parent);
  EXPECT_NE(linked.page()->programBar(), nullptr);
  EXPECT_FALSE(host->hasEditorOpen());
  window.runFor(300ms);
  const kit::PixelBuffer unlinked = window.picture();
  // With no name drawn, the whole bar has to match the artwork, including the part left out above.
  EXPECT_EQ(differingPixels(unlinked, 0, 0, 640, 16, barPixel), 0);
  linked.property()->Deactivate();
}

// Checks the borders between the bar's click zones: x = 23 still belongs to the edit menu, 24 and
// 191 are the first and last columns of the program list, and 192 opens nothing.
TEST_F(PageWindowTest, AClickOnTheBarOpensTheEditMenuOrTheProgramListByWhereItLands) {
  realwindow::HostWindow window(kPageWidth, kPageHeight + kBarHeight, "page host");
  pagetest::LinkedPage linked(LINDREL_PLUGIN_FILE);
  showPage(linked, window);
  VstHost* host = linked.host();

  // The person's thread fills these; the test reads them only after serveWhile has joined that
  // thread, so they need no lock.
  std::vector<MenuEntry> editMenu, programsAt24, programsAt191;
  bool noMenuAt192 = false;
  realwindow::Person person;
  person.act([&](realwindow::Input& input) {
    // Makes a choose function that copies the entries into the given vector and closes the menu
    // with Escape. It keeps a reference, so the vector has to outlive the click.
    auto readAndEscape = [](std::vector<MenuEntry>& into) {
      return [&into](realwindow::Input& in, const realwindow::MenuWindow&, const std::vector<MenuEntry>& entries) {
        into = entries;
        return in.key("Escape");
      };
    };
    if (!pagetest::clickBarAndChoose(input, window, 23, readAndEscape(editMenu))) return false;
    if (!pagetest::clickBarAndChoose(input, window, 191, readAndEscape(programsAt191))) return false;
    // Program 5 (id 5) from the list opened at the box's left edge.
    if (!pagetest::clickBarAndChoose(input, window, 24, [&](realwindow::Input& in, const realwindow::MenuWindow& menu,
                                                            const std::vector<MenuEntry>& entries) {
          programsAt24 = entries;
          // items[4] is the fifth entry: id 5, program index 4, which is the number getProgram has
          // to give at the end.
          return menu.items.size() > 4 && in.click(menu.items[4].centre());
        }))
      return false;
    if (!input.click(window.toScreen(192, 8))) return false;
    // The absence of a menu cannot be waited for, so the click gets a fixed time in which a popup
    // could have appeared. A popup window that exists but is hidden counts as no menu.
    std::this_thread::sleep_for(700ms);
    noMenuAt192 = FindWindowA("#32768", nullptr) == nullptr || !IsWindowVisible(FindWindowA("#32768", nullptr));
    return true;
  });
  ASSERT_EQ(pagetest::serveWhile(window, person), "");

  const std::vector<std::string> editTexts = {"Rename Preset", "Load Preset...", "Save Preset...",
                                              "Load Bank...",  "Save Bank...",   "Randomize!"};
  // The ids are not the positions: 2 is not used, so "Load Preset..." at position 1 has id 3.
  // chooseEditCommand takes positions, not these ids.
  const std::vector<UINT> editIds = {1, 3, 4, 5, 6, 7};
  ASSERT_EQ(editMenu.size(), 6u);
  for (std::size_t i = 0; i < editMenu.size(); ++i) {
    EXPECT_EQ(editMenu[i].text, editTexts[i]);
    EXPECT_EQ(editMenu[i].id, editIds[i]);
    EXPECT_EQ(editMenu[i].data, editIds[i]);
  }
  for (const auto* list : {&programsAt24, &programsAt191}) {
    ASSERT_EQ(list->size(), 64u);
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Ids start at 1 while program indexes start at 0, so program 0 has id 1 and program 63 has
      // id 64.
      EXPECT_EQ((*list)[i].id, i + 1);
      EXPECT_TRUE((*list)[i].submenu.empty());
      EXPECT_EQ((*list)[i].text, programName(host, static_cast<int32_t>(i)));
    }
  }
  EXPECT_TRUE(noMenuAt192);
  EXPECT_EQ(host->getProgram(), 4) << "escaped menus change nothing; the chosen entry selects its program";
  linked.property()->Deactivate();
}

// Checks the point where the list changes its form: 99 programs stay in one flat list, while 100
// are split into submenus of up to 64, here 64 and 36. At 128 the second group is exactly full and
// no empty third one may follow.
TEST_F(PageWindowTest, ProgramListsOfAHundredProgramsOrMoreAreGroupedBySixtyFour) {
  struct Case {
    const char* plugin;
    std::vector<std::pair<std::string, std::size_t>> groups;  // empty: a flat list
    std::size_t flatCount;
  };
  const Case cases[] = {
      {TEST_PLUGIN_PROGRAMS_99, {}, 99},
      {TEST_PLUGIN_PROGRAMS_100, {{"0..63", 64}, {"64..127", 36}}, 0},
      {TEST_PLUGIN_PROGRAMS_128, {{"0..63", 64}, {"64..127", 64}}, 0},
  };
  // Each case builds its own window and page, so a selection or an open menu cannot carry over to
  // the next plug-in.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin);
    realwindow::HostWindow window(kPageWidth, kPageHeight + kBarHeight, "page host");
    pagetest::LinkedPage linked(c.plugin);
    showPage(linked, window);
    std::vector<MenuEntry> list;
    realwindow::Person person;
    person.act([&](realwindow::Input& input) {
      return pagetest::clickBarAndChoose(
          input, window, 100, [&](realwindow::Input& in, const realwindow::MenuWindow&, const std::vector<MenuEntry>& e) {
            list = e;
            return in.key("Escape");
          });
    });
    ASSERT_EQ(pagetest::serveWhile(window, person), "");
    if (c.groups.empty()) {
      ASSERT_EQ(list.size(), c.flatCount);
      // The last of 99 entries has id 99 and shows program 98, as ids run one ahead of indexes.
      EXPECT_EQ(list.back().id, c.flatCount);
      EXPECT_EQ(list.back().text, "Test program 98");
    } else {
      ASSERT_EQ(list.size(), c.groups.size());
      for (std::size_t g = 0; g < list.size(); ++g) {
        EXPECT_EQ(list[g].text, c.groups[g].first);
        ASSERT_EQ(list[g].submenu.size(), c.groups[g].second);
        // Ids run on across the submenus: group 1 begins with id 65, which stands for program 64.
        EXPECT_EQ(list[g].submenu.front().id, 64 * g + 1);
        EXPECT_EQ(list[g].submenu.front().text, "Test program " + std::to_string(64 * g));
      }
    }
    EXPECT_EQ(linked.host()->getProgram(), 0);
    linked.property()->Deactivate();
  }
}

// Runs the rename dialog once with a name that is too long and once with no typing. In both cases
// Escape and the close button must leave the dialog open, and OK must send exactly one rename to
// the plug-in.
TEST_F(PageWindowTest, RenameKeepsTwentyThreeTypedCharactersAndOnlyOkEndsTheDialog) {
  struct Case {
    const char* what;
    std::string typed;  // empty: OK without typing
    std::string expected;
  };
  const Case cases[] = {
      {"a long name typed", "abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvw"},
      {"the name left as it was", "", "Test program 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    realwindow::HostWindow window(kPageWidth, kPageHeight + kBarHeight, "page host");
    pagetest::LinkedPage linked(TEST_PLUGIN_RECORDING);
    TestPluginLibrary plugin(linked.pluginPath().c_str());
    showPage(linked, window);
    // Clearing after the page is shown leaves only the calls made from here on in the log, so the
    // count of renames below belongs to the dialog.
    plugin.control()->clear();
    realwindow::DialogReport report;
    realwindow::Person person;
    person.act([&](realwindow::Input& input) {
      if (!pagetest::chooseEditCommand(input, window, 0)) return false;
      if (!pagetest::waitForWindow("Program name")) return false;
      std::this_thread::sleep_for(300ms);
      if (!c.typed.empty() && !input.type(c.typed)) return false;
      // The watcher tries Escape and closing before it presses OK; its report says whether the
      // dialog stayed after each attempt.
      realwindow::DialogWatcher watcher({.title = "Program name", .button = "OK", .tryEscapeAndClose = true});
      report = watcher.wait();
      return report.closed;
    });
    ASSERT_EQ(pagetest::serveWhile(window, person), "");
    EXPECT_EQ(report.error, "");
    EXPECT_TRUE(report.stayedAfterEscape);
    EXPECT_TRUE(report.stayedAfterClose);
    // The dialog still shows all 30 typed characters, so the cut to 23 happens after OK and not in
    // the edit box. The typed text also has to replace the old name rather than be added to it.
    EXPECT_EQ(report.texts, (std::vector<std::string>{c.typed.empty() ? c.expected : c.typed, "OK"}));
    EXPECT_EQ(programName(linked.host(), 0), c.expected);
    int renames = 0;
    for (const TestPluginCall& call : plugin.calls()) {
      if (call.kind != TestPluginCall::kDispatch || call.opcode != effSetProgramName) continue;
      ++renames;
      EXPECT_STREQ(call.text, c.expected.c_str());
    }
    EXPECT_EQ(renames, 1) << "the plug-in's program is renamed even when the text is unchanged";
    linked.property()->Deactivate();
  }
}

TEST_F(PageWindowTest, RandomizeFromTheEditMenuSetsNewValues) {
  realwindow::HostWindow window(kPageWidth, kPageHeight + kBarHeight, "page host");
  pagetest::LinkedPage linked(TEST_PLUGIN_RECORDING);
  showPage(linked, window);
  realwindow::Person person;
  // Position 5 is "Randomize!", the last entry of the edit menu.
  person.act([&](realwindow::Input& input) { return pagetest::chooseEditCommand(input, window, 5); });
  ASSERT_EQ(pagetest::serveWhile(window, person), "");
  int changed = 0;
  // The recording plug-in's parameters start at 0.5, so any other value counts as changed. The
  // limit below does not ask for every one to change, since a random value may land on or stay at
  // 0.5.
  for (int32_t i = 0; i < linked.host()->getNumParams(); ++i) changed += linked.host()->getParameter(i) != 0.5f;
  EXPECT_GT(changed, 4);
  linked.property()->Deactivate();
}

// Counts the wrapper window being hidden: the forced repaint hides it once.
std::atomic<int> wrapperHides{0};
// The wrapper's original window procedure, kept so that the counting one can pass every message on
// to it.
WNDPROC wrapperProcedure = nullptr;
LRESULT CALLBACK countingWrapperProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_SHOWWINDOW with a wParam of FALSE announces that the window is about to be hidden.
  if (message == WM_SHOWWINDOW && wParam == FALSE) ++wrapperHides;
  return CallWindowProcA(wrapperProcedure, window, message, wParam, lParam);
}

// Follows the editor calls of a plug-in that draws its own window: one open, one size query, idle
// calls while the page is shown and one close. The wrapper's window procedure is replaced to count
// the forced repaint.
TEST_F(PageWindowTest, APlugInsOwnEditorGetsItsIdleCallsAndOneForcedRepaint) {
  realwindow::HostWindow window(kPageWidth, kPageHeight + kBarHeight, "page host");
  pagetest::LinkedPage linked(TEST_PLUGIN_WITH_EDITOR);
  TestPluginLibrary plugin(linked.pluginPath().c_str());
  plugin.control()->clear();
  // The page is activated directly and not through showPage, whose 300 ms of message handling
  // could let the forced repaint pass before the counting procedure is in place.
  linked.activate(static_cast<HWND>(window.parentPointer()));
  HWND wrapper = linked.host()->editorWrapperWindow();
  ASSERT_NE(wrapper, nullptr);
  wrapperHides = 0;
  wrapperProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(wrapper, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countingWrapperProcedure)));
  EXPECT_EQ(countDispatches(plugin, effEditOpen), 1);
  EXPECT_EQ(countDispatches(plugin, effEditGetRect), 1);
  // Waiting for eight idle calls instead of a fixed time lets a slow machine pass, and leaves room
  // for a second, unwanted repaint to show up in the count.
  ASSERT_TRUE(window.runUntil([&] { return countDispatches(plugin, effEditIdle) >= 8; }, 20s));
  EXPECT_EQ(wrapperHides.load(), 1);
  EXPECT_TRUE(IsWindowVisible(wrapper));
  // Taken after the loop has stopped, so no timer tick can fall between this count and the next
  // one.
  const int editIdles = countDispatches(plugin, effEditIdle);
  EXPECT_EQ(countDispatches(plugin, effIdle), editIdles) << "each tick sends effEditIdle, then effIdle";
  linked.property()->Deactivate();
  EXPECT_EQ(countDispatches(plugin, effEditClose), 1);
  // Gives a timer that was still running the time to add more idle calls.
  window.runFor(200ms);
  EXPECT_EQ(countDispatches(plugin, effEditIdle), editIdles) << "the timer stops with the editor";
}

// Drags sideways on a parameter row and checks both the value and the drawing. The value bar is
// 200 pixels long, so one pixel is worth 0.005: 40 pixels to the right turn 0.5 into 0.7, and 150
// to the left would give -0.25, which is held at 0. A single move of 100 pixels must change
// nothing, and neither must a drag that starts below the rows.
TEST_F(PageWindowTest, TheGenericEditorShowsRowsAndADragMovesTheRowsValue) {
  struct Case {
    const char* what;
    // Rows are 20 pixels high and the last one is row 7, so they end at 160; 8 * 20 + 5 = 165 lies
    // just below them.
    int fromY;  // in the editor
    int dx;
    int step;
    float expected;
  };
  const Case cases[] = {
      {"+40 pixels from 0.5", 10, 40, 4, 0.7f},
      {"far to the left", 10, -150, -15, 0.0f},
      {"a jump of 100 pixels", 10, 100, 100, 0.5f},
      {"below the last row", 8 * 20 + 5, 40, 4, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    realwindow::HostWindow window(kPageWidth, kPageHeight + kBarHeight, "page host");
    pagetest::LinkedPage linked(TEST_PLUGIN_RECORDING);
    showPage(linked, window);
    const kit::PixelBuffer before = window.picture();
    // Despite its name this is a row number. For the drag below the rows it picks row 7, the
    // nearest one, whose value must still be 0.5.
    const int rowY = c.fromY < 160 ? 0 : 7;  // the row the drag starts on, or the last row
    realwindow::Person person;
    person.act([&](realwindow::Input& input) {
      const realwindow::Point from = window.toScreen(300, kBarHeight + c.fromY);
      if (!input.moveTo(from) || !input.press()) return false;
      // The loop ends only when the sum meets dx exactly, so dx has to be a multiple of step with
      // the same sign: -150 in steps of -15 takes ten moves.
      for (int moved = 0; moved != c.dx;) {
        moved += c.step;
        if (!input.moveTo({from.x + moved, from.y})) return false;
        // The pause lets the window receive the moves one by one. Windows merges waiting mouse
        // moves, and several small steps merged into one could look like the jump that is ignored.
        std::this_thread::sleep_for(20ms);
      }
      return input.release();
    });
    ASSERT_EQ(pagetest::serveWhile(window, person), "");
    window.runFor(300ms);
    const kit::PixelBuffer after = window.picture();
    EXPECT_NEAR(linked.host()->getParameter(rowY == 0 ? 0 : 7), c.expected, 1e-5f);
    EXPECT_FLOAT_EQ(linked.host()->getParameter(1), 0.5f);

    const kit::PixelBuffer row = bitmapPixels(IDB_ROW);
    const kit::PixelBuffer valueBar = bitmapPixels(IDB_VALUE_BAR);
    // Row 1 is untouched: its bitmap where no text is (left of the name, the value slot) and
    // the value bar over its first half.
    const int top = kBarHeight + 20;
    // Row 1 covers y = 36 to 55 of the picture, and the subtraction of top turns that back into
    // rows 0 to 19 of the bitmap.
    EXPECT_EQ(differingPixels(after, 0, top, 14, top + 20, [&](int x, int y) { return pixelAt(row, x, y - top); }), 0);
    EXPECT_EQ(differingPixels(after, 20, top + 12, 120, top + 18,
                              [&](int x, int y) { return pixelAt(valueBar, x - 20, y - top - 12); }),
              0);
    EXPECT_EQ(differingPixels(after, 120, top + 12, 220, top + 18, [&](int x, int y) { return pixelAt(row, x, y - top); }),
              0);
    // Row 0's bar before and after: 100 pixels from 0.5, then as long as the value says.
    const int width0 = static_cast<int>(linked.host()->getParameter(0) * 200);
    auto barOrRow = [&](int bar) {
      // bar is copied because the returned function is used after barOrRow has returned; the
      // bitmaps can be referenced, as they live until the end of the case.
      return [&, bar](int x, int y) {
        return x - 20 < bar ? pixelAt(valueBar, x - 20, y - kBarHeight - 12) : pixelAt(row, x, y - kBarHeight);
      };
    };
    EXPECT_EQ(differingPixels(before, 20, kBarHeight + 12, 220, kBarHeight + 18, barOrRow(100)), 0);
    EXPECT_EQ(differingPixels(after, 20, kBarHeight + 12, 220, kBarHeight + 18, barOrRow(width0)), 0);
    if (c.expected == 0.7f) realwindow::savePicture(before, "generic_editor_before.png");
    realwindow::savePicture(after, std::string("generic_editor_after ") + c.what + ".png");
    linked.property()->Deactivate();
  }
}

// Checks that selecting a program redraws all rows, and not just the one last touched.
TEST_F(PageWindowTest, AProgramChangeRefreshesEveryRowOfTheGenericEditor) {
  realwindow::HostWindow window(kPageWidth, kPageHeight + kBarHeight, "page host");
  pagetest::LinkedPage linked(TEST_PLUGIN_RECORDING);
  showPage(linked, window);
  // Values changed behind the host's back show only once the host refreshes the rows.
  AEffect* effect = linked.host()->effect();
  // Calls the plug-in's own entry directly, past the host, so nothing asks the editor to redraw at
  // this point.
  for (int32_t i = 0; i < effect->numParams; ++i) effect->setParameter(effect, i, 0.9f);
  linked.host()->setProgram(1);
  window.runFor(300ms);
  const kit::PixelBuffer picture = window.picture();
  const kit::PixelBuffer row = bitmapPixels(IDB_ROW);
  const kit::PixelBuffer valueBar = bitmapPixels(IDB_VALUE_BAR);
  for (int i = 0; i < effect->numParams; ++i) {
    const int top = kBarHeight + 20 * i;
    EXPECT_EQ(differingPixels(picture, 20, top + 12, 220, top + 18,
                              [&](int x, int y) {
                                // 0.9 of 200 pixels is 180, so the bar covers x = 20 to 199 and
                                // the row's own bitmap shows from 200 on.
                                return x < 200 ? pixelAt(valueBar, x - 20, y - top - 12) : pixelAt(row, x, y - top);
                              }),
              0)
        << "row " << i;
  }
  linked.property()->Deactivate();
}

// Help has to find its file from the program's folder and not from the path it is given, which
// here names nothing useful.
TEST_F(PageWindowTest, HelpOpensTheViewerOnTheFileBesideTheAdapter) {
  pagetest::LinkedPage linked(LINDREL_PLUGIN_FILE);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string file = path;
  // The + 1 keeps the last backslash, so the file name can be appended directly to the folder.
  file = file.substr(0, file.find_last_of('\\') + 1) + "sparlink.chm";
  // Checked first, so that a help file that was not put beside the program is reported by its path
  // and not as a viewer that never appeared.
  ASSERT_NE(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << file;
  ASSERT_EQ(linked.property()->Help(L"ignored"), S_OK);
  // This window is here for its message loop, which keeps the test's thread handling messages
  // while the viewer opens.
  realwindow::HostWindow window(100, 100, "page host");
  HWND viewer = nullptr;
  EXPECT_TRUE(window.runUntil(
      [&] {
        viewer = FindWindowA(nullptr, "Orvik Lindrel DX Help");
        return viewer && IsWindowVisible(viewer);
      },
      30s));
  // The wait above uses EXPECT and not ASSERT, so the viewer is closed even when it was not found
  // in time.
  HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0);
}

// Wine's property frame on a filter made through COM, with the page's class object
// registered with COM as a host would find it.
BOOL CALLBACK findBar(HWND window, LPARAM found) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "PanelWndClass") != 0) return TRUE;
  *reinterpret_cast<bool*>(found) = true;
  // FALSE ends the enumeration at the first bar; TRUE above goes on to the next child.
  return FALSE;
}

// Runs for each top-level window and searches its children at every depth, so the bar is found
// although the page lies nested inside the frame. A frame that is not visible yet is passed over
// and can be found by a later search.
BOOL CALLBACK findFrame(HWND top, LPARAM frame) {
  bool found = false;
  EnumChildWindows(top, findBar, reinterpret_cast<LPARAM>(&found));
  if (!found || !IsWindowVisible(top)) return TRUE;
  *reinterpret_cast<HWND*>(frame) = top;
  return FALSE;
}

// Gives null as long as no visible window contains the bar, which lets the caller repeat the
// search.
HWND findFrameWithBar() {
  HWND frame = nullptr;
  EnumWindows(findFrame, reinterpret_cast<LPARAM>(&frame));
  return frame;
}

// Takes the route of a real host: COM creates the filter, the filter names its pages, and the
// system's frame creates and shows them. Both classes are registered for this process only, so the
// test does not depend on entries in the registry.
TEST_F(PageWindowTest, WinesPropertyFrameShowsThePageOfAFilterMadeThroughCom) {
  adapter::buildDescriptorList();
  ASSERT_FALSE(adapter::descriptors.empty());
  const PlugDescriptor& plug = adapter::descriptors.front();
  DWORD cookies[2] = {};
  const GUID* classes[] = {&plug.filterClsid, &plug.pageClsid};
  for (int i = 0; i < 2; ++i) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject(*classes[i], IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // COM keeps its own reference to the registered factory, so the local one can be released
    // right after. REGCLS_MULTIPLEUSE lets the same factory serve more than one creation.
    ASSERT_EQ(CoRegisterClassObject(*classes[i], factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookies[i]), S_OK);
    factory->Release();
  }
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(CoCreateInstance(plug.filterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                             reinterpret_cast<void**>(&filter)),
            S_OK);
  ISpecifyPropertyPages* specify = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify)), S_OK);
  CAUUID pages = {};
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  specify->Release();

  std::string frameTitle;
  realwindow::DialogReport report;
  // OleCreatePropertyFrame returns only once the frame is closed, so another thread has to find
  // the frame and press OK.
  std::thread person([&] {
    HWND frame = nullptr;
    // Up to 750 tries with 20 ms between them give the frame about 15 seconds to appear.
    for (int i = 0; i < 750 && !frame; ++i) {
      frame = findFrameWithBar();
      if (!frame) std::this_thread::sleep_for(20ms);
    }
    if (!frame) return;
    char title[128] = {};
    GetWindowTextA(frame, title, sizeof title);
    frameTitle = title;
    std::this_thread::sleep_for(500ms);
    realwindow::savePicture(realwindow::screenPicture(), "property_frame.png");
    // The title was read from the frame itself, so the watcher looks for the text the frame really
    // shows.
    realwindow::DialogWatcher watcher({.title = frameTitle, .button = "OK"});
    report = watcher.wait();
  });
  IUnknown* objects[] = {filter};
  const HRESULT shown = OleCreatePropertyFrame(nullptr, 0, 0, L"Orvik Lindrel DX", 1, objects, pages.cElems,
                                               pages.pElems, 0, 0, nullptr);
  // frameTitle and report are written by the other thread and may be read only after this join.
  person.join();
  EXPECT_EQ(shown, S_OK);
  EXPECT_FALSE(frameTitle.empty()) << "no frame with the program bar appeared";
  EXPECT_TRUE(report.closed);
  // GetPages allocated the array of page ids for the caller, who frees it once the frame no longer
  // needs it.
  CoTaskMemFree(pages.pElems);
  filter->Release();
  // The registrations are taken back so that no factory stays known to COM after this test.
  for (DWORD cookie : cookies) CoRevokeClassObject(cookie);
}

}  // namespace
