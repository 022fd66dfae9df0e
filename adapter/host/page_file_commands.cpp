// The property page's preset and bank commands: the file dialog, the remembered folder in the
// registry, and the VstHost operation on the chosen file.
#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>

#include "host/panel_link.h"
#include "host/panel_page.h"
#include "host/vst_host.h"
#include "preset_file_name.h"
#include "server/adapter_globals.h"

namespace {

constexpr char kKeyPrefix[] = "Software\\Tollgrove Music Software\\Tollgrove Sparlink Bridge\\Plug-Ins\\";
constexpr char kPathValue[] = "PresetPath";
// Below MAX_PATH on purpose: the dialog fills at most 200 of the path buffer's 260 bytes, so a
// save still has room to append its extension.
constexpr DWORD kFileNameRoom = 200;
constexpr DWORD kRememberedPathBytes = 255;

// The precision caps the read at the size of the shortFileName array, so a name that fills it
// without a terminator is not overrun.
void presetKeyName(const PlugDescriptor& plug, char* name, size_t size) {
  std::snprintf(name, size, "%s%.*s", kKeyPrefix, static_cast<int>(sizeof plug.shortFileName), plug.shortFileName);
}

// The key is only opened, with the access the step needs, and never created: while it is
// missing nothing is remembered.
void readRememberedFolder(const char* keyName, char* folder) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  DWORD type = 0;
  DWORD size = kRememberedPathBytes;
  // A failed query, including a value longer than 255 bytes, may leave partial data in the buffer,
  // so it counts as nothing remembered.
  if (RegQueryValueExA(key, kPathValue, nullptr, &type, reinterpret_cast<BYTE*>(folder), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    folder[0] = 0;
  }
  // The registry may return a string stored without its terminator; this byte lies past what the
  // query can fill.
  folder[kRememberedPathBytes] = 0;
  RegCloseKey(key);
}

void rememberFolder(const char* keyName, const char* folder) {
  HKEY key = nullptr;
  // An account without write access to this key fails here, and the folder is silently not
  // remembered.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegSetValueExA(key, kPathValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                 static_cast<DWORD>(std::strlen(folder) + 1));
  RegCloseKey(key);
}

}  // namespace

void PanelPage::loadPreset() { fileCommand(false, "Load VST Preset...", "fxp", &VstHost::loadProgramFile); }
void PanelPage::savePreset() { fileCommand(true, "Save settings as...", "fxp", &VstHost::saveProgramFile); }
void PanelPage::loadBank() { fileCommand(false, "Load VST Bank...", "fxb", &VstHost::loadBankFile); }
void PanelPage::saveBank() { fileCommand(true, "Save settings as...", "fxb", &VstHost::saveBankFile); }

void PanelPage::fileCommand(bool save, const char* dialogTitle, const char* extension,
                            bool (VstHost::*operation)(FILE*)) {
  VstHost* vstHost = host();
  const PlugDescriptor* descriptor = nullptr;
  if (!vstHost || !filter || FAILED(filter->GetDescriptor(&descriptor)) || !descriptor) return;
  char keyName[256];
  presetKeyName(*descriptor, keyName, sizeof keyName);
  char remembered[kRememberedPathBytes + 1] = {};
  readRememberedFolder(keyName, remembered);

  // "Settings (*.fxp)\0*.fxp\0All Files (*.*)\0*.*\0\0"
  char filters[64] = {};
  // A null inside the format would end it early, so '|' stands in for each one. For "fxp" the
  // length is 43: the last '|' at index 42 becomes null and, with snprintf's own terminator at 43,
  // ends the list.
  const int length = std::snprintf(filters, sizeof filters, "Settings (*.%s)|*.%s|All Files (*.*)|*.*|", extension,
                                   extension);
  for (int i = 0; i < length; ++i)
    if (filters[i] == '|') filters[i] = 0;

  char path[MAX_PATH] = {};
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = nullptr;
  dialog.lpstrFilter = filters;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path;
  dialog.nMaxFile = kFileNameRoom;
  dialog.lpstrInitialDir = remembered[0] ? remembered : nullptr;
  dialog.lpstrTitle = dialogTitle;
  dialog.Flags = OFN_LONGNAMES;
  const BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
  if (!chosen) return;

  // A name that already carries the extension (in any case) is used as it is.
  if (save && !fx::addFileExtension(path, sizeof path, extension)) return;
  // Opening with "wb" empties an existing file before the operation writes anything.
  if (FILE* file = std::fopen(path, save ? "wb" : "rb")) {
    (vstHost->*operation)(file);
    std::fclose(file);
  }

  // Cuts the path only once the file is done with: "C:\Presets\a.fxp" leaves "C:\Presets". This
  // also runs when the file could not be opened, but not after a cancelled dialog.
  if (char* lastSlash = std::strrchr(path, '\\')) *lastSlash = 0;
  rememberFolder(keyName, path);
}
