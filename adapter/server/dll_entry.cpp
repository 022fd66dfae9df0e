// The DLL's entry points: DllMain, DllGetClassObject and DllCanUnloadNow.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "server/adapter_globals.h"
#include "server/class_factories.h"
#include "server/registration.h"
#include "server/registry_names.h"

namespace {

// The registered name of a class somebody else may have installed, or "(unknown)", cut to
// fit 64 bytes.
void registeredClassName(char (&name)[64], REFCLSID clsid) {
  // Written first, so that every early exit and failed read below leaves a usable name.
  std::snprintf(name, sizeof name, "%s", "(unknown)");
  char text[kClsidTextSize];
  clsidText(text, clsid);
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, classKeyPath(text).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  // A longer name is read whole and cut rather than lost; the size is bounded all the same.
  DWORD type = 0;
  DWORD size = 0;
  // The size counts the terminator, so "ABC" gives 4 and an empty string 1, which is refused here
  // like any type other than REG_SZ.
  if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ && size > 1 &&
      size <= 65536) {
    std::string value(size, '\0');
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) == ERROR_SUCCESS) {
      // Registry text may come with or without a terminator. The string supplies one of its own
      // after the data, so strlen stops in either case and the surplus bytes are dropped.
      value.resize(std::strlen(value.c_str()));
      if (!value.empty()) std::snprintf(name, sizeof name, "%s", value.c_str());
    }
  }
  RegCloseKey(key);
}

template <typename Factory>
HRESULT makeFactory(PlugDescriptor& entry, REFIID iid, void** result, const char* checked, const char* succeeded,
                    const char* failed) {
  adapter::ResourceCountLock guard;
  if (adapter::liveObjectCount == 0) InitAdapterResources();
  Factory* factory = new (std::nothrow) Factory(entry);
  if (!factory) {
    adapter::setFailureStep(failed);
    *result = nullptr;
    if (adapter::liveObjectCount == 0) ReleaseAdapterResources();
    return E_OUTOFMEMORY;
  }
  if (checked) adapter::setFailureStep(checked);
  // A reference of our own for the query: when the query fails, its release destroys the factory.
  factory->NonDelegatingAddRef();
  const HRESULT answer = factory->NonDelegatingQueryInterface(iid, result);
  if (SUCCEEDED(answer)) {
    adapter::setFailureStep(succeeded);
    factory->NonDelegatingRelease();
    return S_OK;
  }
  adapter::setFailureStep(failed);
  *result = nullptr;
  factory->NonDelegatingRelease();
  return E_NOINTERFACE;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Must come before the list is built, because buildDescriptorList finds the adapter's path
  // through this handle.
  adapter::module = instance;
  if (reason == DLL_PROCESS_ATTACH) {
    adapter::buildDescriptorList();
    adapter::registering = 0;
  } else if (reason == DLL_PROCESS_DETACH) {
    // Swapping with an empty temporary frees the vector's storage at once, whereas clear would
    // keep its capacity.
    std::vector<PlugDescriptor>().swap(adapter::descriptors);
  }
  return TRUE;
}

// Looks for the class among the filter and page identifiers of each descriptor and returns from
// the first match. With no match it names the missing class to the user; an empty list shows its
// own message first and then that one too.
STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  adapter::setFailureFunction("DllGetClassObject");
  adapter::setFailureStep("Searching for object");
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (adapter::descriptors.empty()) {
    MessageBoxA(nullptr, "DX proxy: couldn't find any VST plug-ins, or config load failed.", "DX Proxy Error", MB_OK);
  } else {
    // Taken by reference because the factory keeps pointers into the entry; a loop copy would be
    // gone after the return.
    for (PlugDescriptor& entry : adapter::descriptors) {
      adapter::setFailureStep("Looping");
      if (IsEqualCLSID(rclsid, entry.filterClsid)) {
        adapter::setFailureStep("Found object, creating factory (plug)");
        return makeFactory<PlugFactory>(entry, riid, ppv, "Created factory, checking (plug)",
                                        "Factory checked OK, returning (plug)", "Factory failed (plug)");
      }
      if (IsEqualCLSID(rclsid, entry.pageClsid)) {
        adapter::setFailureStep("Creating factory (props)");
        return makeFactory<PageFactory>(entry, riid, ppv, nullptr, "Factory OK (props)", "Factory failed (props)");
      }
      adapter::setFailureStep("looping back");
    }
  }

  adapter::setFailureStep("Reporting failed plugin");
  char name[64];
  // The requested class is not among the adapter's own, so its name can come only from the
  // registry.
  registeredClassName(name, rclsid);
  std::string text =
      "A plug-in was requested that appears to be unavailable.\n Perhaps you uninstalled it? The adapter believes the "
      "missing plug-in to be\n\n";
  text += name;
  text +=
      "\n\nWe recommend that if you removed this plug-in from your VST plug-ins folder,\n you replace it and run "
      "Sparlink Setup again.";
  MessageBoxA(nullptr, text.c_str(), "Sparlink Bridge Error", MB_OK);
  adapter::setFailureStep("Reporting failed plugin: retcode");
  return CLASS_E_CLASSNOTAVAILABLE;
}

// S_FALSE tells COM to keep the library loaded, even when no object is alive.
STDAPI DllCanUnloadNow() { return S_FALSE; }
