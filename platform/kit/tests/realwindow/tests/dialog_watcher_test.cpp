// The dialog watcher against the system's message box and a dialog of our own that only its
// OK button ends, each shown modally on the test's thread as the code under test would.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "realwindow/dialog_watcher.h"

namespace {

using Texts = std::vector<std::string>;

// The watcher has to exist before the box does: MessageBoxA blocks this thread until the box ends,
// so something else must find and answer it meanwhile. Moving the construction below the call
// would leave the box waiting for a person. wait() then hands over what was seen.
TEST(DialogWatcher, ReadsAndAnswersAMessageBox) {
  realwindow::DialogWatcher watcher({.title = "Watcher Box", .button = "OK"});
  const int answer = MessageBoxA(nullptr, "Two spaces follow:-  C:\\x.dll", "Watcher Box", MB_OK | MB_SYSTEMMODAL);
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_EQ(report.error, "");
  EXPECT_TRUE(report.found);
  EXPECT_TRUE(report.closed);
  EXPECT_TRUE(report.pressedWithInput);
  EXPECT_EQ(answer, IDOK);
  // Compared exactly, so both spaces and the single backslash must survive the reading, with the
  // message ahead of the button.
  EXPECT_EQ(report.texts, (Texts{"Two spaces follow:-  C:\\x.dll", "OK"}));
}

// No button is named here, so Escape is what has to end the box. A box with nothing but OK accepts
// Escape, hence stayedAfterEscape is false.
TEST(DialogWatcher, EscapeReallyReachesTheBox) {
  realwindow::DialogWatcher watcher({.title = "Watcher Escape", .tryEscapeAndClose = true});
  MessageBoxA(nullptr, "Escape ends me.", "Watcher Escape", MB_OK);
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_EQ(report.error, "");
  EXPECT_FALSE(report.stayedAfterEscape);
  EXPECT_TRUE(report.closed);
}

// Yes is the default button of MB_YESNO, so IDNO shows that the named button was pressed and not
// merely Enter sent. The name is given without the ampersand that the reported label carries.
TEST(DialogWatcher, PressesTheNamedButtonOfSeveral) {
  realwindow::DialogWatcher watcher({.title = "Watcher Question", .button = "No"});
  const int answer = MessageBoxA(nullptr, "Keep it?", "Watcher Question", MB_YESNO);
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(report.texts, (Texts{"Keep it?", "&Yes", "&No"}));  // the system's own labels
}

// An in-memory dialog template: caption with system menu, two statics, a read-only edit, OK.
class Template {
public:
  explicit Template(const char* title) {
    DLGTEMPLATE head{};
    head.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    head.cx = 160;
    head.cy = 90;
    put(&head, sizeof head);
    word(0);  // no menu
    word(0);  // default class
    text(title);
    // Size and typeface are present because the style holds DS_SETFONT. Drop one without the other
    // and the system misreads everything after the title.
    word(8);
    text("MS Sans Serif");
  }
  // Appends one control and counts it in the header. Call order is the order in the dialog, which
  // the expected texts of the tests rely on.
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD kind, const char* words) {
    // Each item must begin on a four-byte boundary. For the title "Watcher Dialog" the header part
    // takes 82 bytes, so two zeros are added and the first item starts at 84.
    align();
    DLGITEMTEMPLATE entry{};
    entry.style = style | WS_CHILD | WS_VISIBLE;
    entry.x = x;
    entry.y = y;
    entry.cx = cx;
    entry.cy = cy;
    entry.id = id;
    put(&entry, sizeof entry);
    // 0xFFFF announces that the class follows as a number and not as a string.
    word(0xFFFF);
    word(kind);
    text(words);
    word(0);
    // The header is looked up anew through bytes.data(), since the appends above may have moved
    // the vector's storage.
    reinterpret_cast<DLGTEMPLATE*>(bytes.data())->cdit++;
  }
  // The pointer leads into the vector, so it holds only until the next item() or the end of this
  // object.
  const DLGTEMPLATE* get() {
    align();
    return reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
  }

private:
  void put(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  void word(WORD w) { put(&w, sizeof w); }
  void text(const char* words) {
    // Widens byte by byte, which is right for ASCII. The unsigned cast keeps bytes above 0x7F from
    // being sign-extended; an empty string leaves just the closing zero.
    for (; *words; ++words) word(static_cast<WORD>(static_cast<unsigned char>(*words)));
    word(0);
  }
  void align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  std::vector<unsigned char> bytes;
};

// Escape and the close box both come down to IDCANCEL in the default dialog handling, which this
// procedure ignores, so the dialog stays open until IDOK.
INT_PTR CALLBACK onlyOkEnds(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetDlgItemTextA(dialog, 1001, "Set at init");
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    EndDialog(dialog, 7);
    return TRUE;
  }
  return FALSE;
}

// Ignores WM_COMMAND altogether, OK included, so a result of 8 can come from WM_CLOSE alone.
INT_PTR CALLBACK closeBoxEnds(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_CLOSE) {
    EndDialog(dialog, 8);
    return TRUE;
  }
  return FALSE;
}

Template smallDialog(const char* title) {
  Template dialog(title);
  dialog.item(SS_LEFT, 5, 5, 150, 10, 0xFFFF, 0x0082, "First words:-");
  // Created empty with the id that onlyOkEnds fills, so a report of "Set at init" proves the live
  // text was read and not the template's.
  dialog.item(ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 5, 18, 150, 12, 1001, 0x0081, "");
  dialog.item(SS_LEFT, 5, 34, 150, 10, 0xFFFF, 0x0082, "Last words.");
  dialog.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 55, 70, 50, 14, IDOK, 0x0080, "OK");
  return dialog;
}

TEST(DialogWatcher, ReportsThatEscapeAndTheCloseBoxLeaveADialogOpen) {
  Template dialog = smallDialog("Watcher Dialog");
  realwindow::DialogWatcher watcher({.title = "Watcher Dialog", .button = "OK", .tryEscapeAndClose = true});
  const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialog.get(), nullptr, onlyOkEnds, 0);
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(result, 7);
  EXPECT_TRUE(report.stayedAfterEscape);
  EXPECT_TRUE(report.stayedAfterClose);
  EXPECT_TRUE(report.closed);
  EXPECT_EQ(report.texts, (Texts{"First words:-", "Set at init", "Last words.", "OK"}));
}

TEST(DialogWatcher, TheCloseBoxIsReallyClicked) {
  // Escape is ignored here but the close box ends the dialog: the report must say so.
  Template dialog = smallDialog("Watcher Closable");
  realwindow::DialogWatcher watcher({.title = "Watcher Closable", .button = "OK", .tryEscapeAndClose = true});
  const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialog.get(), nullptr, closeBoxEnds, 0);
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(result, 8);
  EXPECT_TRUE(report.stayedAfterEscape);
  EXPECT_FALSE(report.stayedAfterClose);
  EXPECT_TRUE(report.closed);
}

// Nothing is shown, so wait() has to come back by itself once the 200 ms are over.
TEST(DialogWatcher, TellsWhenNoWindowAppears) {
  realwindow::DialogWatcher watcher({.title = "Never Shown", .timeout = std::chrono::milliseconds(200)});
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_FALSE(report.found);
  EXPECT_EQ(report.error, "no window titled \"Never Shown\" appeared");
}

}  // namespace
