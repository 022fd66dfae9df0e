// DllRegisterServer and DllUnregisterServer, with the registry helpers they use.
#include "server/registration.h"

#include <objbase.h>
#include <strmif.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "filter/dx_plug_filter.h"
#include "host/load_failure_dialog.h"
#include "seh/seh_guard.h"
#include "server/adapter_globals.h"
#include "server/exception_report_dialog.h"
#include "server/registered_name.h"
#include "server/registry_names.h"

namespace {

constexpr const wchar_t* kThreadingModel = L"Both";
constexpr const wchar_t* kServerKind = L"InprocServer32";

// The filter mapper's name of the entry being registered; the setup record points at it.
wchar_t setupName[256];

// Converts to the ANSI code page through a 256-byte buffer. The zeroed buffer and the NUL forced
// into its last byte keep the result a bounded string even when the conversion fails.
std::string narrow(const wchar_t* text) {
  char buffer[256] = {};
  WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
  buffer[sizeof buffer - 1] = '\0';
  return buffer;
}

// A null valueName writes the key's default value. The size passed counts the NUL, as REG_SZ data
// should.
LONG setText(HKEY key, const char* valueName, const char* text) {
  return RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(std::strlen(text) + 1));
}

// False when the key is still there afterwards, so the caller stops instead of meeting the same
// subkey again for ever.
bool deleteTree(HKEY parent, const char* subkeyName) {
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExA(parent, subkeyName, 0, MAXIMUM_ALLOWED, &key);
  // A key that is not there counts as deleted, so removing a registration twice, or one that was
  // never made, succeeds without a message.
  if (opened == ERROR_FILE_NOT_FOUND || opened == ERROR_INVALID_HANDLE) return true;
  if (opened != ERROR_SUCCESS) {
    MessageBoxA(nullptr, "ESK: Open base key failed.", "Debug message.", MB_OK);
    return false;
  }
  LONG enumerated = ERROR_SUCCESS;
  for (;;) {
    char child[257];
    // RegEnumKeyExA overwrites length with the length of the name it found, so it has to be set
    // again on each pass.
    DWORD length = sizeof child;
    // The index stays 0 because each deleted child moves the rest down: with A and B, the first
    // pass removes A and the second finds B at index 0. Counting up would skip keys.
    enumerated = RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
    if (enumerated != ERROR_SUCCESS) break;
    // A child that cannot be deleted ends the loop with enumerated still ERROR_SUCCESS, so no
    // enumeration message appears here.
    if (!deleteTree(key, child)) break;
  }
  if (enumerated != ERROR_SUCCESS && enumerated != ERROR_NO_MORE_ITEMS) {
    MessageBoxA(nullptr, "ESK: Enum subkey failed.", "Debug message.", MB_OK);
  }
  RegCloseKey(key);
  // RegDeleteKeyA refuses a key that still has subkeys, which is why the children go first and why
  // a child left behind makes this return false all the way up.
  return RegDeleteKeyA(parent, subkeyName) == ERROR_SUCCESS;
}

// Marks a filter as a soft synth under HKEY_LOCAL_MACHINE. When the key cannot be created the
// entry is simply left without one, and the caller is not told.
void writeSoftSynthKey(const PlugDescriptor& entry, const char* clsid) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, softSynthKeyPath(clsid).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  char description[kRegisteredNameSize];
  composeRegisteredName(description, entry.displayName, entry.vstPrefix != 0);
  setText(key, "Description", description);
  // 8 bytes and no terminator. The registry counts a NUL that follows the data as the string's
  // own, so the byte after them must not be one.
  static const char helpFilePath[] = {'b', 'l', 'a', 'h', '.', 'h', 'l', 'p', '-'};
  RegSetValueExA(key, "HelpFilePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(helpFilePath), 8);
  const DWORD topic = 1;
  RegSetValueExA(key, "HelpFileTopic", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&topic), sizeof topic);
  RegCloseKey(key);
}

// The order matters: the class keys come first because CoCreateInstance finds the DLL through
// them, then the filter enters itself with the filter mapper through IAMovieSetup, and the
// soft-synth key follows. If the filter cannot be created, the class keys stay and the last two
// steps are skipped.
void registerDescriptor(PlugDescriptor& entry, const char* modulePath) {
  char name[kRegisteredNameSize];
  composeRegisteredName(name, entry.displayName, entry.vstPrefix != 0);
  writeClassKeys(entry.filterClsid, name, modulePath, kThreadingModel, kServerKind);
  char pageName[kRegisteredNameSize];
  composePageName(pageName, name);
  writeClassKeys(entry.pageClsid, pageName, modulePath, kThreadingModel, kServerKind);

  // Turns "Orvik Lindrel DX_P" back into "Orvik Lindrel DX". The result can be shorter than name:
  // a 63-byte name was cut to 61 bytes to make room for the suffix.
  cutAtLastUnderscore(pageName);
  MultiByteToWideChar(CP_ACP, 0, pageName, -1, setupName, 256);
  setupName[255] = L'\0';
  // The setup record is reached by reference and keeps pointers only, so strName needs the static
  // setupName rather than a local buffer. It must be filled before the filter is created and
  // registered, and the next descriptor overwrites it.
  dshowbase::AMOVIESETUP_FILTER& setup = DxPlugFilter::setupData();
  setup.clsID = &entry.filterClsid;
  setup.strName = setupName;

  IAMovieSetup* filter = nullptr;
  HRESULT created = E_FAIL;
  if (!seh::runGuarded([&] {
        created = CoCreateInstance(entry.filterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IAMovieSetup,
                                   reinterpret_cast<void**>(&filter));
      })) {
    // After a fault the two results may be half written, so both are reset and the check below
    // gives up on this entry. The loop in DllRegisterServer goes on to the next one.
    showLoadFailureDialog(entry.displayName);
    created = E_FAIL;
    filter = nullptr;
  }
  if (FAILED(created) || !filter) return;
  filter->Register();
  filter->Release();

  char clsid[kClsidTextSize];
  clsidText(clsid, entry.filterClsid);
  if (entry.isSoftSynth) {
    writeSoftSynthKey(entry, clsid);
  } else {
    // Clears a key left from an earlier registration in which this class was a soft synth. Usually
    // there is none, which deleteTree accepts.
    deleteKeyRecursive(HKEY_LOCAL_MACHINE, softSynthKeyPath(clsid).c_str());
  }
}

// Each step writes its text to the failure point before it starts, so after an exception
// DllUnregisterServer's dialog shows the step that was under way.
void unregisterEntries() {
  const HRESULT com = CoInitialize(nullptr);
  adapter::registering = 1;
  adapter::setFailureStep("Beginning loop phase");
  for (PlugDescriptor& entry : adapter::descriptors) {
    adapter::setFailureStep("Looping");
    DxPlugFilter::setupData().clsID = &entry.filterClsid;
    adapter::setFailureStep("Instantiating a plug");
    IAMovieSetup* filter = nullptr;
    // The filter has to be created while its class keys still exist, since COM finds it through
    // them; their removal therefore comes after Unregister.
    if (SUCCEEDED(CoCreateInstance(entry.filterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IAMovieSetup,
                                   reinterpret_cast<void**>(&filter))) &&
        filter) {
      adapter::setFailureStep("Instantiated, calling filter::unreg");
      filter->Unregister();
      adapter::setFailureStep("Unregged, calling filter::release");
      filter->Release();
    }
    adapter::setFailureStep("Doing COM unreg manually (plug)");
    // The keys go whether or not the filter could be created, so a plug-in that no longer works
    // can still be unregistered.
    removeClassKeys(entry.filterClsid);
    adapter::setFailureStep("Doing COM unreg manually (props)");
    removeClassKeys(entry.pageClsid);
  }
  adapter::registering = 0;
  adapter::setFailureStep("Unregister done, cleaning up");
  // Only a CoInitialize that succeeded, S_FALSE included, needs its matching CoUninitialize.
  if (SUCCEEDED(com)) CoUninitialize();
}

}  // namespace

void clsidText(char (&text)[39], const GUID& clsid) {
  formatClsid(text, ClsidFields{clsid.Data1, clsid.Data2, clsid.Data3,
                                {clsid.Data4[0], clsid.Data4[1], clsid.Data4[2], clsid.Data4[3], clsid.Data4[4],
                                 clsid.Data4[5], clsid.Data4[6], clsid.Data4[7]}});
}

// status carries the first failure through the chain: each later write is skipped once one has
// failed, while the keys opened so far are still closed.
HRESULT writeClassKeys(const GUID& clsid, const char* name, const char* modulePath, const wchar_t* threadingModel,
                       const wchar_t* serverKind) {
  char text[kClsidTextSize];
  clsidText(text, clsid);
  HKEY classKey = nullptr;
  LONG status = RegCreateKeyA(HKEY_CLASSES_ROOT, classKeyPath(text).c_str(), &classKey);
  if (status == ERROR_SUCCESS) {
    status = setText(classKey, nullptr, name);
    HKEY serverKey = nullptr;
    if (status == ERROR_SUCCESS) status = RegCreateKeyA(classKey, narrow(serverKind).c_str(), &serverKey);
    if (status == ERROR_SUCCESS) {
      status = setText(serverKey, nullptr, modulePath);
      if (status == ERROR_SUCCESS) status = setText(serverKey, "ThreadingModel", narrow(threadingModel).c_str());
      RegCloseKey(serverKey);
    }
    RegCloseKey(classKey);
  }
  // As an example, ERROR_ACCESS_DENIED, 5, comes back as 0x80070005.
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<unsigned long>(status));
}

HRESULT removeClassKeys(const GUID& clsid) {
  char text[kClsidTextSize];
  clsidText(text, clsid);
  deleteKeyRecursive(HKEY_CLASSES_ROOT, classKeyPath(text).c_str());
  return S_OK;
}

HRESULT deleteKeyRecursive(HKEY parent, const char* subkeyName) {
  // An empty name would make RegOpenKeyExA open the parent itself, and deleteTree would then empty
  // it, HKEY_CLASSES_ROOT for instance.
  if (!subkeyName || !*subkeyName) return E_FAIL;
  deleteTree(parent, subkeyName);
  return S_OK;
}

STDAPI DllRegisterServer() {
  adapter::registering = 1;
  const HRESULT com = CoInitialize(nullptr);
  adapter::buildDescriptorList();
  char modulePath[257] = {};
  // Passing 256 for a zeroed 257-byte buffer leaves the last byte 0, so a path that is cut short
  // still ends in a NUL.
  GetModuleFileNameA(adapter::module, modulePath, 256);

  // An empty list is only announced: the loop below then does nothing and the call still returns
  // S_OK.
  if (adapter::descriptors.empty()) {
    MessageBoxA(nullptr,
                "The Sparlink Bridge could not find any VST plug-ins on your system. Please run the config utility "
                "again and make sure the search paths are correct.",
                "Sparlink Bridge Error", MB_OK);
  }
  for (PlugDescriptor& entry : adapter::descriptors) {
    if (entry.registerEntry) registerDescriptor(entry, modulePath);
  }

  if (SUCCEEDED(com)) CoUninitialize();
  adapter::registering = 0;
  return S_OK;
}

STDAPI DllUnregisterServer() {
  adapter::setFailureFunction("DllUnregister");
  adapter::setFailureStep("Initializing");
  bool finished = false;
  // Two nets are needed. The inner catch takes C++ exceptions, after which the lambda returns
  // normally, so only finished tells that case from success; runGuarded reports the faults that
  // get past it.
  const bool returned = seh::runGuarded([&] {
    try {
      unregisterEntries();
      finished = true;
    } catch (...) {
    }
  });
  if (!returned || !finished) {
    showExceptionReportDialog();
    // unregisterEntries was cut off before its own reset, so the flag is cleared here for whatever
    // runs next in this process.
    adapter::registering = 0;
  }
  return S_OK;
}
