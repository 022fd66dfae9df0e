// Identifiers of the adapter's dialog resources and their controls (shared by sparlink.rc and
// the code that runs the dialogs).
#pragma once

#define IDD_EXCEPTION_REPORT 128
#define IDD_LOAD_FAILURE 168

// Exception report: the function and the step reached. Load failure: the plug-in's name.
#define IDC_FUNCTION_TEXT 1001
#define IDC_STEP_TEXT 1002
#define IDC_PLUGIN_NAME 1001
// The paragraph that names the support contact, filled in when the dialog opens.
#define IDC_SUPPORT_TEXT 1003
