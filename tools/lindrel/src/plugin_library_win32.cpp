// The Windows loader: LoadLibrary and the same two entry point names.
#include <windows.h>

#include "path_names.h"
#include "plugin_library.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

std::string lastErrorText() {
  // Read before any other system call, which could overwrite the code.
  const DWORD code = GetLastError();
  char text[512] = {};
  // No arguments are passed, so IGNORE_INSERTS leaves sequences such as %1 in the text as they
  // are. A failed lookup returns length 0, which ends as "error" plus the code.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  std::string message(text, length);
  // System messages end in a line break; trimming it lets the code follow on the same line, as in
  // "Access is denied. (5)".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) {
    message.pop_back();
  }
  return (message.empty() ? "error" : message) + " (" + std::to_string(code) + ")";
}

}  // namespace

std::shared_ptr<PluginLibrary> PluginLibrary::open(const std::string& path) {
  // With a folder in the path, the DLL's own dependencies are looked for beside it too.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) throw ToolError("cannot load plug-in " + path + ": " + lastErrorText());
  FARPROC symbol = GetProcAddress(module, "VSTPluginMain");
  if (symbol == nullptr) symbol = GetProcAddress(module, "main");
  if (symbol == nullptr) {
    // Nothing owns the module until the object below is made, so this path frees it itself.
    FreeLibrary(module);
    throw ToolError(path + " is not a VST 2 plug-in: it exports neither VSTPluginMain nor main");
  }
  return std::shared_ptr<PluginLibrary>(
      new PluginLibrary(path, module, reinterpret_cast<PluginEntry>(reinterpret_cast<void*>(symbol))));
}

// path_ is initialised before folder_ because it is declared first; folder_ depends on that.
PluginLibrary::PluginLibrary(std::string path, void* handle, PluginEntry entryPoint)
    : path_(std::move(path)), folder_(folderOf(path_)), handle_(handle), entry_(entryPoint) {}

PluginLibrary::~PluginLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

}  // namespace lindrel::tool
