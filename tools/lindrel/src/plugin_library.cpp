/*
 * Opens a shared library with dlopen, looks up its entry point and hands both to a shared object
 * whose destructor closes the handle.
 */
#include "plugin_library.h"

#include <dlfcn.h>

#include "output_path.h"
#include "tool_error.h"

namespace lindrel::tool {

std::shared_ptr<PluginLibrary> PluginLibrary::open(const std::string& path) {
  // A bare name would make dlopen search the library path instead of the folder given.
  const std::string where = path.find('/') == std::string::npos ? "./" + path : path;
  // RTLD_NOW resolves every undefined symbol here, so a missing dependency fails the open instead
  // of a later call.
  void* handle = dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    throw ToolError("cannot load plug-in " + path + ": " + (reason != nullptr ? reason : "unknown error"));
  }
  void* symbol = dlsym(handle, "VSTPluginMain");
  if (symbol == nullptr) symbol = dlsym(handle, "main");
  if (symbol == nullptr) {
    // No object owns the handle yet, so it is closed by hand before the throw.
    dlclose(handle);
    throw ToolError(path + " is not a VST 2 plug-in: it exports neither VSTPluginMain nor main");
  }
  return std::shared_ptr<PluginLibrary>(new PluginLibrary(path, handle, reinterpret_cast<PluginEntry>(symbol)));
}

// folder_ is computed from path_, not from the moved-from parameter, so path_ must stay declared
// first.
PluginLibrary::PluginLibrary(std::string path, void* handle, PluginEntry entryPoint)
    : path_(std::move(path)), folder_(folderOf(path_)), handle_(handle), entry_(entryPoint) {}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

}  // namespace lindrel::tool
