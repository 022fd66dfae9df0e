#pragma once

#include <memory>
#include <string>

#include "plugin_library.h"
#include "vst2_interface.h"

namespace lindrel::tool {

// A VST 2 plug-in file opened for the tool, with its entry point and folder; shared by the
// instances made from it and closed when the last of them lets go.
class PluginModule {
 public:
  // Finds `VSTPluginMain`, else `main`. Throws ToolError when the library or both are missing.
  static std::shared_ptr<PluginModule> open(const std::string& path);
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  PluginEntry entry() const { return entry_; }
  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }

 private:
  PluginModule(std::string path, std::unique_ptr<PluginLibrary> library, PluginEntry entryPoint);
  std::string path_;
  std::string folder_;
  std::unique_ptr<PluginLibrary> library_;
  PluginEntry entry_;
};

}  // namespace lindrel::tool
