/*
 * Opens a plug-in file through a PluginLibrary, finds its entry point and keeps library, entry
 * point and folder together in one shared object.
 */
#include "plugin_module.h"

#include "path_names.h"
#include "tool_error.h"

namespace lindrel::tool {

std::shared_ptr<PluginModule> PluginModule::open(const std::string& path) {
#ifdef _WIN32
  const std::string& where = path;
#else
  // A bare name would make dlopen search the library path instead of the folder given.
  const std::string where = path.find('/') == std::string::npos ? "./" + path : path;
#endif
  auto library = std::make_unique<PluginLibrary>(where);
  if (!library->loaded()) {
    // The reason may be empty, so the message falls back to a fixed text; it names the path as the
    // user gave it, without the added "./".
    const std::string reason = library->error().empty() ? "unknown error" : library->error();
    throw ToolError("cannot load plug-in " + path + ": " + reason);
  }
  PluginEntry entry = library->entry("VSTPluginMain");
  if (entry == nullptr) entry = library->entry("main");
  // The unique_ptr still owns the library here, so throwing destroys it without an explicit close.
  if (entry == nullptr) throw ToolError(path + " is not a VST 2 plug-in: it exports neither VSTPluginMain nor main");
  return std::shared_ptr<PluginModule>(new PluginModule(path, std::move(library), entry));
}

PluginModule::PluginModule(std::string path, std::unique_ptr<PluginLibrary> library, PluginEntry entryPoint)
    : path_(std::move(path)), folder_(folderOf(path_)), library_(std::move(library)), entry_(entryPoint) {}

}  // namespace lindrel::tool
