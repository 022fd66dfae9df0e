/*
 * Shows the person at the machine where a trapped exception struck. The dialog procedure copies
 * the two texts in adapter::failurePoint into the dialog as it opens, so they must be set before
 * the call. DialogBoxParamA then blocks its caller until OK is pressed.
 */
#include "server/exception_report_dialog.h"

#include <windows.h>

#include <cstdio>

#include "resources/resource_ids.h"
#include "server/adapter_globals.h"

namespace {

INT_PTR CALLBACK exceptionReportProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SetDlgItemTextA(dialog, IDC_FUNCTION_TEXT, adapter::failurePoint.functionText);
      SetDlgItemTextA(dialog, IDC_STEP_TEXT, adapter::failurePoint.stepText);
      char support[256];
      std::snprintf(support, sizeof support,
                    "Please report this error, with the two texts above, to Orvik Lindrel support at %s.",
                    adapter::supportContact);
      SetDlgItemTextA(dialog, IDC_SUPPORT_TEXT, support);
      return TRUE;
    }
    case WM_COMMAND:
      // Esc and the close box arrive as IDCANCEL, which falls to the FALSE below and leaves the
      // dialog open.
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

void showExceptionReportDialog() {
  DialogBoxParamA(adapter::module, MAKEINTRESOURCEA(IDD_EXCEPTION_REPORT), nullptr, exceptionReportProcedure, 0);
}
