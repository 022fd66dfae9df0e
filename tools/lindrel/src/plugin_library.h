#pragma once

#include <memory>
#include <string>

#include "vst2_interface.h"

namespace lindrel::tool {

using PluginEntry = AEffect* (*)(audioMasterCallback);

// A VST 2 plug-in library opened with dlopen; closed when the last instance lets go of it.
class PluginLibrary {
 public:
  // Finds `VSTPluginMain`, else `main`. Throws ToolError when the library or both are missing.
  static std::shared_ptr<PluginLibrary> open(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  PluginEntry entry() const { return entry_; }
  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }

 private:
  PluginLibrary(std::string path, void* handle, PluginEntry entryPoint);
  std::string path_;
  std::string folder_;
  void* handle_;
  PluginEntry entry_;
};

}  // namespace lindrel::tool
