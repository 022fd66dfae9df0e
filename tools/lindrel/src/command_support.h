#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "frame_stream.h"
#include "plugin_instance.h"

namespace lindrel::tool {

// --plugin when given, else our own plug-in as built next to this tool.
std::string pluginPathFrom(const CommandLine& commandLine, const std::string& option = "plugin");

// Throws ToolError saying why `path` cannot be written ("the folder nodir does not exist", "it is a
// folder"), so a command can refuse before it does its work; returns when nothing stands in the way.
void checkCanWrite(const std::string& path);

// Opens the library and one instance of it.
std::unique_ptr<PluginInstance> openPlugin(const std::string& path);

// Drives a plug-in instance as the stereo processor of an offline render. A mono plug-in's
// output is copied to both channels.
class PluginBlockProcessor : public BlockProcessor {
 public:
  explicit PluginBlockProcessor(PluginInstance& instance) : instance_(instance) {}
  void processBlock(float* const* inputs, float* const* outputs, int frames) override;

 private:
  PluginInstance& instance_;
};

// Resumes the instance (set up and suspended), runs the whole source through it aligned, and
// suspends it again. Returns the frames written. Nothing is fed before the source: a plug-in
// that sounds as set from its first sample after resume, as ours does, renders the file whole.
int64_t renderThroughPlugin(PluginInstance& instance, FrameSource& source, FrameSink& sink,
                            const std::function<void(int64_t)>& progress = {});

// Prints the usage text of every subcommand.
void printUsage(std::FILE* stream);
// Prints one subcommand's usage; false for an unknown command.
bool printCommandUsage(const std::string& command, std::FILE* stream);
// Whether -h or --help comes before any "--".
bool asksForHelp(const std::vector<std::string>& arguments);

}  // namespace lindrel::tool
