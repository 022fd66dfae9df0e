// The dialog watcher under Wine: finds the window by title among the top-level ones, reads its
// child controls in their z-order (a dialog's template order), and answers through real input.
#include <windows.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "realwindow/dialog_watcher.h"
#include "realwindow/harness.h"

namespace realwindow {
namespace {

using Clock = std::chrono::steady_clock;

std::string windowText(HWND window) {
  char text[1024] = {};
  // WM_GETTEXT with a bound: the dialog's thread may be busy for a moment.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 3000,
                           &length))
    return std::string();
  return std::string(text);
}

std::string className(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string withoutMnemonics(const std::string& label) {
  std::string plain;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    plain += label[i];
  }
  return plain;
}

struct Search {
  const std::string* title;
  HWND found;
};

BOOL CALLBACK matchTitle(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  char title[512] = {};
  GetWindowTextA(window, title, sizeof title);  // a top-level window's title needs no message
  if (*search->title != title) return TRUE;
  search->found = window;
  return FALSE;
}

HWND findTopLevel(const std::string& title) {
  Search search{&title, nullptr};
  EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool shownText(HWND control) {
  const std::string kind = className(control);
  if (kind == "Static") return (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) != SS_ICON;
  return kind == "Edit" || kind == "Button";
}

// In reading order: top to bottom, then left to right (a message box makes its buttons first).
std::vector<std::string> readTexts(HWND dialog) {
  struct Shown {
    RECT place;
    std::string text;
  };
  std::vector<Shown> shown;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || !shownText(child)) continue;
    Shown entry{};
    GetWindowRect(child, &entry.place);
    entry.text = windowText(child);
    shown.push_back(entry);
  }
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
    return a.place.top != b.place.top ? a.place.top < b.place.top : a.place.left < b.place.left;
  });
  std::vector<std::string> texts;
  for (const Shown& entry : shown) texts.push_back(entry.text);
  return texts;
}

HWND findButton(HWND dialog, const std::string& label) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child) && className(child) == "Button" &&
        withoutMnemonics(windowText(child)) == withoutMnemonics(label))
      return child;
  return nullptr;
}

bool waitGone(HWND window, std::chrono::milliseconds bound) {
  const auto deadline = Clock::now() + bound;
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The close box's place on the screen, found by asking the window what is under the point.
bool closeBoxCentre(HWND window, Point& where) {
  RECT frame{};
  if (!GetWindowRect(window, &frame)) return false;
  const int captionBottom = frame.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) + 4;
  for (int y = frame.top + 2; y < captionBottom; ++y) {
    for (int x = frame.right - 2; x > frame.right - 80 && x > frame.left; --x) {
      DWORD_PTR hit = 0;
      if (SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 1000, &hit) && hit == HTCLOSE) {
        // Step to the middle of the box along x.
        int left = x;
        while (left > frame.left && SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(left - 1, y), SMTO_NORMAL,
                                                        1000, &hit) &&
               hit == HTCLOSE)
          --left;
        where = Point{(left + x) / 2, y + 3};
        return true;
      }
    }
  }
  return false;
}

// Under Xvfb there is no window manager to draw a caption and its close box, and Wine leaves
// those to one by default. Programs that watch dialogs have Wine draw them itself: set for this
// program's name before its first window, when Wine's X11 driver reads its settings.
// run-in-xvfb.sh looks for this text to write the setting before the program starts (written here, at
// start-up, it comes too late for a program's first run in a prefix). A text of its own, kept whole:
// GCC may build the key below from immediate stores, so the key's text need not be in the file.
[[gnu::used]] volatile const char kWatchesDialogs[] = "realwindow: this program watches dialogs";

struct DrawnCaptions {
  DrawnCaptions() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    const char* name = path;
    for (const char* p = path; *p; ++p)
      if (*p == '\\' || *p == '/') name = p + 1;
    const std::string key = std::string("Software\\Wine\\AppDefaults\\") + name + "\\X11 Driver";
    HKEY settings = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &settings, nullptr) ==
        ERROR_SUCCESS) {
      RegSetValueExA(settings, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
      RegCloseKey(settings);
    }
  }
} drawnCaptions;

// How long a window that should not close is given to show that it stays.
constexpr auto kStaysFor = std::chrono::milliseconds(600);

DialogReport answer(const DialogPlan& plan) {
  DialogReport report;
  const auto deadline = Clock::now() + plan.timeout;
  HWND dialog = nullptr;
  while (!(dialog = findTopLevel(plan.title))) {
    if (Clock::now() > deadline) {
      report.error = "no window titled \"" + plan.title + "\" appeared";
      return report;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  report.found = true;
  report.texts = readTexts(dialog);

  Input input;
  if (plan.tryEscapeAndClose) {
    SetForegroundWindow(dialog);
    if (!input.key("Escape")) report.error = "Escape: " + input.lastError();
    report.stayedAfterEscape = !waitGone(dialog, kStaysFor);
    if (report.stayedAfterEscape) {
      Point box;
      if (!closeBoxCentre(dialog, box)) report.error = "the window shows no close box";
      else if (!input.click(box)) report.error = "close box: " + input.lastError();
      report.stayedAfterClose = !waitGone(dialog, kStaysFor);
    }
    if (!report.stayedAfterClose) {
      report.closed = true;
      return report;
    }
  }

  HWND button = findButton(dialog, plan.button);
  if (!button) {
    report.error = "no button \"" + plan.button + "\"";
    // Leave nothing open behind the test.
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    return report;
  }
  RECT place{};
  GetWindowRect(button, &place);
  SetForegroundWindow(dialog);
  if (input.click(Point{(place.left + place.right) / 2, (place.top + place.bottom) / 2}) &&
      waitGone(dialog, std::chrono::seconds(5))) {
    report.pressedWithInput = true;
    report.closed = true;
    return report;
  }
  if (IsWindow(button)) PostMessageA(button, BM_CLICK, 0, 0);
  report.closed = waitGone(dialog, std::chrono::seconds(5));
  if (!report.closed) report.error = "the window stayed after its button \"" + plan.button + "\"";
  return report;
}

}  // namespace

struct DialogWatcher::Impl {
  std::thread person;
  DialogReport report;
};

DialogWatcher::DialogWatcher(DialogPlan plan) : impl(std::make_unique<Impl>()) {
  impl->person = std::thread([this, plan = std::move(plan)] {
    impl->report = answer(plan);
    // A window the person could not end would hold the test in its modal loop for good.
    if (impl->report.found && !impl->report.closed)
      if (HWND left = findTopLevel(plan.title)) EndDialog(left, 0);
  });
}

DialogWatcher::~DialogWatcher() {
  if (impl->person.joinable()) impl->person.join();
}

DialogReport DialogWatcher::wait() {
  if (impl->person.joinable()) impl->person.join();
  return impl->report;
}

}  // namespace realwindow
