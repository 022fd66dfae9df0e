// Identifiers of the adapter's dialog and bitmap resources and their controls (shared by
// sparlink.rc and the code that uses them).
#pragma once

#define IDD_EXCEPTION_REPORT 128
#define IDD_RENAME_PROGRAM 163
#define IDD_LOAD_FAILURE 168

// Exception report: the function and the step reached. Load failure: the plug-in's name.
#define IDC_FUNCTION_TEXT 1001
#define IDC_STEP_TEXT 1002
#define IDC_PLUGIN_NAME 1001
// The paragraph that names the support contact, filled in when the dialog opens.
#define IDC_SUPPORT_TEXT 1003
// Rename dialog: the program name.
#define IDC_PROGRAM_NAME 1002

// The program bar, the generic editor's rows (plain and being dragged) and its value bar.
#define IDB_PROGRAM_BAR 201
#define IDB_ROW 202
#define IDB_ROW_HIGHLIGHTED 203
#define IDB_VALUE_BAR 204
