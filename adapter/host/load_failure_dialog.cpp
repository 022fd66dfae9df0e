/*
 * Runs a modal dialog that shows a plug-in's name and where to get support, passing the name
 * through a file-level pointer because the dialog procedure takes no argument for it.
 */
#include "host/load_failure_dialog.h"

#include <windows.h>

#include <cstdio>

#include "resources/resource_ids.h"
#include "server/adapter_globals.h"

namespace {

// The name the open dialog shows; set just before the dialog runs.
const char* failedPluginName = "";

INT_PTR CALLBACK loadFailureProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SetDlgItemTextA(dialog, IDC_PLUGIN_NAME, failedPluginName);
      char support[512];
      std::snprintf(support, sizeof support,
                    "Please uninstall the plug-in in question, and contact Orvik Lindrel support at %s so that the "
                    "cause can be found and resolved.",
                    adapter::supportContact);
      SetDlgItemTextA(dialog, IDC_SUPPORT_TEXT, support);
      return TRUE;
    }
    case WM_COMMAND:
      // Escape and the close box arrive as IDCANCEL, which falls through to FALSE, so the dialog
      // stays open.
      if (LOWORD(wParam) == IDOK) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void showLoadFailureDialog(const char* displayName) {
  // Only the pointer is kept; the caller's string must live until DialogBoxParamA returns.
  failedPluginName = displayName ? displayName : "";
  DialogBoxParamA(adapter::module, MAKEINTRESOURCEA(IDD_LOAD_FAILURE), nullptr, loadFailureProcedure, 0);
}
