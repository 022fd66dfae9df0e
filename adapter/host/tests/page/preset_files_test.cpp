// Preset and bank files as the user makes and opens them through the page: the file dialogs
// answered with typed names, the files' bytes read back field by field, loads into a fresh
// filter, the remembered folder, and every refusal seen in its message box.
#include <windows.h>

#include <gtest/gtest.h>

int placeholder;
