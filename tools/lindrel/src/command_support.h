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

// The silence fed before the first real frame so that a plug-in's coefficient glide has settled
// and the whole file is treated as set. Our equaliser glides with a time constant of up to about
// 2857 samples at its processing rate (1000 below 50 kHz); 60000 frames are 21 time constants
// even with no oversampling at the fastest rates, which leaves less than 1e-9 of a step, and one
// second gives at least as much at every lower rate.
int64_t settleFramesFor(double sampleRate);

// Drives a plug-in instance as the stereo processor of an offline render. A mono plug-in's
// output is copied to both channels.
class PluginBlockProcessor : public BlockProcessor {
 public:
  explicit PluginBlockProcessor(PluginInstance& instance) : instance_(instance) {}
  void processBlock(float* const* inputs, float* const* outputs, int frames) override;

 private:
  PluginInstance& instance_;
};

// Resumes the instance (set up and suspended), runs the whole source through it aligned and
// settled, and suspends it again. Returns the frames written.
int64_t renderThroughPlugin(PluginInstance& instance, FrameSource& source, FrameSink& sink,
                            const std::function<void(int64_t)>& progress = {});

// Prints the usage text of every subcommand.
void printUsage(std::FILE* stream);
// Prints one subcommand's usage; false for an unknown command.
bool printCommandUsage(const std::string& command, std::FILE* stream);
// Whether -h or --help comes before any "--".
bool asksForHelp(const std::vector<std::string>& arguments);

}  // namespace lindrel::tool
