// Self-registration: the COM class keys, the filter mapper's entry and the soft-synth key of
// every descriptor (DllRegisterServer, DllUnregisterServer in registration.cpp).
#pragma once

#include <windows.h>

// HKEY_CLASSES_ROOT\CLSID\{clsid} named name, with serverKind's default value modulePath and
// its ThreadingModel. S_OK or the failing registry code as an HRESULT.
HRESULT writeClassKeys(const GUID& clsid, const char* name, const char* modulePath, const wchar_t* threadingModel,
                       const wchar_t* serverKind);

// Deletes HKEY_CLASSES_ROOT\CLSID\{clsid} with everything under it. Always S_OK.
HRESULT removeClassKeys(const GUID& clsid);

// Deletes parent\subkeyName and everything under it. E_FAIL for an empty name, else S_OK.
HRESULT deleteKeyRecursive(HKEY parent, const char* subkeyName);

// The braced text form of a CLSID (38 characters and the NUL).
void clsidText(char (&text)[39], const GUID& clsid);

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer();
extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer();
