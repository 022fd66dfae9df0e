// A person who answers a message box or dialog that the code under test shows modally (Windows
// builds). The watcher acts on a thread of its own while the test's thread sits in the modal
// loop: it waits (bounded) for a top-level window with the given title, reads its words in the
// order of its controls (static texts, edit fields, button labels; hidden and icon-only
// controls skipped), can first try Escape and the close box as a user would, and then presses
// the named button with real input, falling back to BM_CLICK when the click did not end it.
//
//   realwindow::DialogWatcher watcher({.title = "Sparlink Bridge Error", .button = "OK"});
//   codeThatShowsTheBox();
//   realwindow::DialogReport report = watcher.wait();
//   EXPECT_EQ(report.texts, (std::vector<std::string>{"The text", "OK"}));
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace realwindow {

struct DialogPlan {
  std::string title;             // exact window title
  std::string button = "OK";     // label of the button to press, '&' marks ignored
  bool tryEscapeAndClose = false;  // before the button: Escape, then the close box
  std::chrono::milliseconds timeout = std::chrono::seconds(30);  // for the window to appear
};

struct DialogReport {
  bool found = false;                // a window with the title appeared in time
  std::vector<std::string> texts;    // its controls' words, in order
  bool stayedAfterEscape = false;    // tryEscapeAndClose: the window was still there after Escape
  bool stayedAfterClose = false;     // tryEscapeAndClose: ... and after the close box
  bool pressedWithInput = false;     // the real click on the button ended it
  bool closed = false;               // the window is gone after the button
  std::string error;                 // what went wrong, empty when every step went through
};

class DialogWatcher {
public:
  explicit DialogWatcher(DialogPlan plan);  // starts watching at once
  ~DialogWatcher();                         // waits for the person to finish
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  // Waits for the person to finish and tells what they saw and did.
  DialogReport wait();

private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace realwindow
