/*
 * Opens a shared library in the constructor, looks up functions by name and closes the library in
 * the destructor, once for Windows and once for dlopen systems. A failed load leaves handle null
 * and the reason in lastError. Pointers from entry() must not be used after the object is gone.
 */
#include "plugin_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#ifdef _WIN32

PluginLibrary::PluginLibrary(const std::string& path) {
  handle = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
  if (!handle) lastError = "LoadLibrary failed with error " + std::to_string(GetLastError());
}

PluginLibrary::~PluginLibrary() {
  if (handle) FreeLibrary(static_cast<HMODULE>(handle));
}

PluginEntry PluginLibrary::entry(const char* name) const {
  if (!handle) return nullptr;
  return reinterpret_cast<PluginEntry>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name)));
}

#else

PluginLibrary::PluginLibrary(const std::string& path) {
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror() clears its message when read and may return null, so one result is kept and
    // tested.
    const char* reason = dlerror();
    lastError = reason ? reason : "dlopen failed";
  }
}

PluginLibrary::~PluginLibrary() {
  if (handle) dlclose(handle);
}

PluginEntry PluginLibrary::entry(const char* name) const {
  if (!handle) return nullptr;
  return reinterpret_cast<PluginEntry>(dlsym(handle, name));
}

#endif
