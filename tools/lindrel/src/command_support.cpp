#include "command_support.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <unistd.h>

#include "offline_render.h"
#include "output_path.h"
#include "tool_error.h"

#ifndef LINDREL_DEFAULT_PLUGIN
#define LINDREL_DEFAULT_PLUGIN ""
#endif

namespace lindrel::tool {
namespace {

bool fileExists(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }

// build/<preset>/tools/lindrel/lindrel -> build/<preset>/plugin/shell/Orvik_Lindrel.so
std::string pluginBesideExecutable() {
  char executable[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) return {};
  executable[length] = '\0';
  return folderOf(folderOf(folderOf(executable))) + "/plugin/shell/Orvik_Lindrel.so";
}

}  // namespace

std::string pluginPathFrom(const CommandLine& commandLine, const std::string& option) {
  if (const auto given = commandLine.value(option)) return *given;
  if (fileExists(LINDREL_DEFAULT_PLUGIN)) return LINDREL_DEFAULT_PLUGIN;
  const std::string beside = pluginBesideExecutable();
  if (fileExists(beside)) return beside;
  throw ToolError(std::string("no plug-in given and none built at ") +
                  (*LINDREL_DEFAULT_PLUGIN != '\0' ? LINDREL_DEFAULT_PLUGIN : beside.c_str()) +
                  "; build Orvik_Lindrel or pass --plugin PATH");
}

std::unique_ptr<PluginInstance> openPlugin(const std::string& path) {
  return std::make_unique<PluginInstance>(PluginModule::open(path));
}

int64_t settleFramesFor(double sampleRate) { return std::max<int64_t>(60000, static_cast<int64_t>(sampleRate)); }

void PluginBlockProcessor::processBlock(float* const* inputs, float* const* outputs, int frames) {
  instance_.process(inputs, 2, outputs, 2, frames);
  if (instance_.numOutputs() == 1) std::copy_n(outputs[0], frames, outputs[1]);
}

int64_t renderThroughPlugin(PluginInstance& instance, FrameSource& source, FrameSink& sink,
                            const std::function<void(int64_t)>& progress) {
  instance.resume();
  const int latency = instance.latency();
  if (latency < 0) throw ToolError("the plug-in reports a negative latency");
  PluginBlockProcessor processor(instance);
  const int64_t written = renderAligned(processor, source, sink,
                                        {instance.blockSize(), latency, settleFramesFor(instance.sampleRate())}, progress);
  instance.suspend();
  return written;
}

void printUsage(std::FILE* stream) {
  std::fputs(
      "usage: lindrel COMMAND [OPTIONS]\n"
      "\n"
      "  info     [--plugin PATH] [--preset FILE] [--program N|NAME] [--set INDEX=VALUE]... [--rate HZ]\n"
      "           identity, flags, latency, parameters and programs of a VST 2 plug-in\n"
      "  process  IN OUT [--plugin PATH] [--preset FILE] [--program N|NAME] [--set INDEX=VALUE]... [--block B]\n"
      "           [--sample-format pcm16|pcm24|pcm32|float|double] [--quiet]\n"
      "           equalises a WAV, AIFF or FLAC file, latency compensated\n"
      "  response --png FILE [--csv FILE] [--plugin PATH] [--preset FILE] [--program N|NAME]\n"
      "           [--set INDEX=VALUE]...\n"
      "           [--rate HZ] [--block B] [--title TEXT]\n"
      "           measures and plots the magnitude response\n"
      "  bench    [--plugin PATH] [--program N|NAME] [--set INDEX=VALUE]... [--mono]\n"
      "           [--vs PATH [--vs-program N|NAME] [--vs-set INDEX=VALUE]... [--vs-mono]] [--seconds S]\n"
      "           times processReplacing at block 512 and 44100 Hz\n"
      "  validate [--plugin PATH] [--seed N] [--only CHECK] [--timeout S] [--in-process]\n"
      "           runs the validation suite; exits non-zero on any failure\n"
      "  demo     [--plugin PATH] [--out DIR]\n"
      "           processes a generated signal with factory programs; writes audio and plots\n"
      "  editor   --png FILE [--plugin PATH] [--preset FILE] [--program N|NAME] [--set INDEX=VALUE]...\n"
      "           draws the plug-in's editor into a PNG (on a private Xvfb)\n"
      "  edit     [--plugin PATH] [--preset FILE] [--program N|NAME] [--set INDEX=VALUE]...\n"
      "           opens the plug-in's editor in a window on the desktop until it is closed\n"
      "  preset   save FILE.fxp|FILE.fxb [--plugin PATH] [--preset FILE] [--program N|NAME]\n"
      "           [--set INDEX=VALUE]...\n"
      "           writes the current program (.fxp) or the whole bank (.fxb) after the options\n"
      "  preset   show FILE.fxp|FILE.fxb [--plugin PATH]\n"
      "           loads the file into the plug-in and lists its programs and parameter texts\n"
      "\n"
      "Programs are numbered from 1 as `lindrel info` lists them; parameter indices start at 0 and\n"
      "values are normalised from 0 to 1. Without --plugin, our own Orvik_Lindrel build is used.\n"
      "--preset FILE loads a VST preset (.fxp) or bank (.fxb) file made by any host. The order is\n"
      "fixed: a bank is loaded first, so --program then picks one of its programs; a preset is\n"
      "loaded into the program that --program picked (else the first); --set values come last.\n"
      "A file made for another plug-in is refused.\n",
      stream);
}

}  // namespace lindrel::tool
