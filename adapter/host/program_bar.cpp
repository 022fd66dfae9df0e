// The property page's program bar: its window procedure, the edit menu, the program list and
// the rename dialog.
#include <cstdio>
#include <cstring>

#include "host/page_geometry.h"
#include "host/panel_page.h"
#include "host/program_name_buffer.h"
#include "host/ui_resources.h"
#include "host/vst_host.h"
#include "resources/resource_ids.h"
#include "server/adapter_globals.h"

// Carries the name between renameProgram, which fills it before the dialog and reads it
// afterwards, and renameProcedure, which receives no page pointer. Its 80 bytes leave room for the
// 64-byte name copied in.
char programNameBuffer[80];

namespace {

using page::kBarBitmapWidth;
using page::kBarHeight;
using page::kNameLeft;
using page::kNameRight;
using page::kNameTop;
using page::kProgramBoxEnd;
using page::kProgramBoxLeft;
constexpr int kProgramsPerGroup = 64;
constexpr int kFlatListLimit = 100;
constexpr int kRenameLength = 24;  // 23 characters and the terminator

// The values serve as menu ids. None is 0, because trackAtCursor returns 0 when nothing was
// chosen.
enum EditCommand { kRename = 1, kLoadPreset = 3, kSavePreset = 4, kLoadBank = 5, kSaveBank = 6, kRandomize = 7 };

// Stores the id a second time as the item's data; the FALSE argument makes the lookup go by id,
// not by position.
void appendItem(HMENU menu, UINT id, const char* text) {
  AppendMenuA(menu, MF_STRING, id, text);
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  info.dwItemData = id;
  SetMenuItemInfoA(menu, id, FALSE, &info);
}

// TPM_RETURNCMD hands the chosen id back as the result instead of posting WM_COMMAND, which
// barProcedure does not handle. The call blocks until the menu closes.
int trackAtCursor(HMENU menu, HWND owner) {
  POINT cursor = {};
  GetCursorPos(&cursor);
  return TrackPopupMenu(menu, TPM_RETURNCMD, cursor.x, cursor.y, 0, owner, nullptr);
}

INT_PTR CALLBACK renameProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(dialog, IDC_PROGRAM_NAME, programNameBuffer);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // Takes at most 23 characters. Only IDOK copies the text and ends the dialog; other
        // commands return FALSE and leave the buffer as it was.
        GetDlgItemTextA(dialog, IDC_PROGRAM_NAME, programNameBuffer, kRenameLength);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

namespace ui {
LRESULT CALLBACK programBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PanelPage::barProcedure(window, message, wParam, lParam);
}
}  // namespace ui

LRESULT CALLBACK PanelPage::barProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until Activate has stored the page, so each use below checks it.
  auto* self = reinterpret_cast<PanelPage*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_SETFOCUS:
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_PAINT:
      // paintBar draws through GetDC, which does not validate the update region. Breaking out to
      // DefWindowProcA does that; returning here would make WM_PAINT come again and again.
      if (self) self->paintBar();
      break;
    case WM_LBUTTONDOWN:
      if (self) self->clickBar(LOWORD(lParam));
      // Runs after the menu and its command are finished, so the bar shows a changed program or
      // name.
      InvalidateRect(window, nullptr, FALSE);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void PanelPage::paintBar() {
  HDC target = GetDC(barWindow);
  if (!target) return;
  if (HDC source = CreateCompatibleDC(target)) {
    // The bitmap is shared, so it is deselected again before the memory context is deleted.
    HGDIOBJ previous = SelectObject(source, ui::shared.programBar);
    const int drawn = width < kBarBitmapWidth ? width : kBarBitmapWidth;
    BitBlt(target, 0, 0, drawn, kBarHeight, source, 0, 0, SRCCOPY);
    // The bitmap is narrower than the page: its plain background carries on to the right.
    if (width > kBarBitmapWidth)
      StretchBlt(target, kBarBitmapWidth, 0, width - kBarBitmapWidth, kBarHeight, source, kBarBitmapWidth - 1, 0, 1,
                 kBarHeight, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
  }
  HGDIOBJ previousFont = SelectObject(target, ui::shared.font);
  SetTextColor(target, RGB(30, 30, 40));
  SetBkMode(target, TRANSPARENT);
  VstHost* vstHost = host();
  if (vstHost) {
    char name[64] = {};
    vstHost->getProgramName(vstHost->getProgram(), name);
    // Guarantees a terminator for strlen whatever the plug-in wrote.
    name[sizeof name - 1] = 0;
    RECT clip = {kNameLeft, 0, kNameRight, kBarHeight};
    ExtTextOutA(target, kNameLeft, kNameTop, ETO_CLIPPED, &clip, name, static_cast<UINT>(std::strlen(name)), nullptr);
  }
  SelectObject(target, previousFont);
  ReleaseDC(barWindow, target);
  // The plug-in's editor below is drawn again with the bar.
  HWND wrapper = vstHost ? vstHost->editorWrapperWindow() : nullptr;
  // The wrapper's first child is taken as the plug-in's own window.
  if (HWND editor = wrapper ? GetWindow(wrapper, GW_CHILD) : nullptr) {
    InvalidateRect(editor, nullptr, FALSE);
    PostMessageA(editor, WM_PAINT, 0, 0);
  }
}

// Left of kProgramBoxLeft opens the edit menu, from there up to kProgramBoxEnd the program list;
// further right does nothing.
void PanelPage::clickBar(int x) {
  if (!host()) return;
  if (x < kProgramBoxLeft) {
    editMenu();
  } else if (x < kProgramBoxEnd) {
    programMenu();
  }
}

void PanelPage::editMenu() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  appendItem(menu, kRename, "Rename Preset");
  appendItem(menu, kLoadPreset, "Load Preset...");
  appendItem(menu, kSavePreset, "Save Preset...");
  appendItem(menu, kLoadBank, "Load Bank...");
  appendItem(menu, kSaveBank, "Save Bank...");
  appendItem(menu, kRandomize, "Randomize!");
  switch (trackAtCursor(menu, barWindow)) {
    case kRename: renameProgram(barWindow); break;
    case kLoadPreset: loadPreset(); break;
    case kSavePreset: savePreset(); break;
    case kLoadBank: loadBank(); break;
    case kSaveBank: saveBank(); break;
    case kRandomize:
      if (VstHost* vstHost = host()) vstHost->randomize();
      break;
    default: break;
  }
  DestroyMenu(menu);
}

void PanelPage::programMenu() {
  VstHost* vstHost = host();
  if (!vstHost) return;
  const int32_t count = vstHost->getNumPrograms();
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  char name[64];
  if (count < kFlatListLimit) {
    for (int32_t i = 0; i < count; ++i) {
      vstHost->getProgramName(i, name);
      name[sizeof name - 1] = 0;
      appendItem(menu, static_cast<UINT>(i + 1), name);
    }
  } else {
    // Rounds up so a partly filled last group is kept: 100 programs give (100 + 63) / 64 = 2
    // groups, the second holding programs 64 to 99.
    const int32_t groups = (count + kProgramsPerGroup - 1) / kProgramsPerGroup;
    for (int32_t g = 0; g < groups; ++g) {
      HMENU group = CreatePopupMenu();
      if (!group) break;
      const int32_t first = kProgramsPerGroup * g;
      for (int32_t i = first; i < count && i < first + kProgramsPerGroup; ++i) {
        vstHost->getProgramName(i, name);
        name[sizeof name - 1] = 0;
        appendItem(group, static_cast<UINT>(i + 1), name);
      }
      char groupTitle[32];
      std::snprintf(groupTitle, sizeof groupTitle, "%d..%d", first, first + kProgramsPerGroup - 1);
      AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(group), groupTitle);
    }
  }
  const int chosen = trackAtCursor(menu, barWindow);
  // Item ids are program index plus one, keeping 0 free for a dismissed menu: choosing program 5
  // returns 6 and sets 5.
  if (chosen > 0) vstHost->setProgram(chosen - 1);
  // Destroys the attached group menus as well.
  DestroyMenu(menu);
}

// Works on the current program: its name is loaded into the shared buffer, edited in the modal
// dialog and written back.
void PanelPage::renameProgram(HWND dialogOwner) {
  VstHost* vstHost = host();
  if (!vstHost) return;
  std::memset(programNameBuffer, 0, sizeof programNameBuffer);
  char name[64] = {};
  vstHost->getProgramName(vstHost->getProgram(), name);
  name[sizeof name - 1] = 0;
  std::memcpy(programNameBuffer, name, sizeof name);
  DialogBoxParamA(adapter::module, MAKEINTRESOURCEA(IDD_RENAME_PROGRAM), dialogOwner, renameProcedure, 0);
  // Runs whatever the dialog returned. If it could not open, the buffer still holds the current
  // name, which is set again.
  vstHost->setProgramName(vstHost->getProgram(), programNameBuffer);
}
