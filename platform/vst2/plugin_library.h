// Loads a plug-in file the way a host does (LoadLibrary or dlopen) and finds its entry points;
// the one loader of the test hosts and the lindrel tool.
#pragma once

#include <string>

#include "vst2_interface.h"

using PluginEntry = AEffect*(VSTCALLBACK*)(audioMasterCallback);

class PluginLibrary {
public:
  explicit PluginLibrary(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  bool loaded() const { return handle != nullptr; }
  const std::string& error() const { return lastError; }
  PluginEntry entry(const char* name) const;

private:
  void* handle = nullptr;
  std::string lastError;
};
