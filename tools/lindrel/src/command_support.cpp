#include "command_support.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "executable_path.h"
#include "offline_render.h"
#include "path_names.h"
#include "tool_error.h"

#ifndef LINDREL_DEFAULT_PLUGIN
#define LINDREL_DEFAULT_PLUGIN ""
#endif

namespace lindrel::tool {
namespace {

bool fileExists(const std::string& path) { return !path.empty() && std::ifstream(path).good(); }

#ifdef _WIN32
constexpr const char* kOurPluginFile = "Orvik_Lindrel.dll";
#else
constexpr const char* kOurPluginFile = "Orvik_Lindrel.so";
#endif

// Installed, PREFIX/bin/lindrel -> PREFIX/vst/Orvik_Lindrel.so; in the build tree,
// build/<preset>/tools/lindrel/lindrel -> build/<preset>/plugin/shell/Orvik_Lindrel.so.
std::string pluginBesideExecutable() {
  const std::string executable = executablePath();
  if (executable.empty()) return {};
  const std::string installed = folderOf(folderOf(executable)) + "/vst/" + kOurPluginFile;
  if (fileExists(installed)) return installed;
  return folderOf(folderOf(folderOf(executable))) + "/plugin/shell/" + kOurPluginFile;
}

}  // namespace

std::string pluginPathFrom(const CommandLine& commandLine, const std::string& option) {
  if (const auto given = commandLine.value(option)) return *given;
  const std::string beside = pluginBesideExecutable();
#ifndef _WIN32
  if (fileExists(LINDREL_DEFAULT_PLUGIN)) return LINDREL_DEFAULT_PLUGIN;
#endif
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

namespace {

struct CommandUsage {
  const char* name;
  const char* text;
};

// Each subcommand's synopsis and what it does.
constexpr CommandUsage kUsages[] = {
    {"info",
     "  info     [--plugin PATH] [--preset FILE] [--program N|NAME] [--set PARAMETER=VALUE]... [--rate HZ]\n"
     "           identity, flags, latency, parameters (name, normalised value, display text, label) and\n"
     "           programs of a VST 2 plug-in; with --program or --set, the values they give\n"},
    {"process",
     "  process  IN OUT [--plugin PATH] [--preset FILE] [--program N|NAME] [--set PARAMETER=VALUE]... [--block B]\n"
     "           [--sample-format pcm16|pcm24|pcm32|float|double] [--dither] [--channels 1|2] [--quiet]\n"
     "           equalises a WAV, AIFF or FLAC file, latency compensated. OUT's extension (.wav, .aif,\n"
     "           .aiff, .flac) chooses its type; \"-\" as IN reads standard input, as OUT writes WAV to\n"
     "           standard output. Samples keep the input's format unless --sample-format asks for another.\n"
     "           Integer output is rounded to the nearest step; loud samples clip at full scale and are\n"
     "           counted (the file is still written); float output keeps values beyond full scale.\n"
     "           --dither adds TPDF dither before 8-, 16- and 24-bit output. Mono input gives mono output\n"
     "           (the left output channel) unless --channels 2; --channels 1 writes the left output channel\n"
     "           of any input. Ctrl-C or SIGTERM removes the unfinished output (exit 130 or 143).\n"},
    {"response",
     "  response --png FILE [--csv FILE] [--plugin PATH] [--preset FILE] [--program N|NAME]\n"
     "           [--set PARAMETER=VALUE]... [--rate HZ] [--block B] [--title TEXT]\n"
     "           measures and plots the magnitude response\n"},
    {"bench",
     "  bench    [--plugin PATH] [--program N|NAME] [--set PARAMETER=VALUE]... [--mono]\n"
     "           [--vs PATH [--vs-program N|NAME] [--vs-set PARAMETER=VALUE]... [--vs-mono]] [--seconds S]\n"
     "           [--cpu generic|sse2|avx2|widest]\n"
     "           times processReplacing at block 512 and 44100 Hz; our equaliser runs its first factory\n"
     "           program with all seven bands on unless --program or --set says otherwise, on the\n"
     "           arithmetic path this processor takes (info names it) unless --cpu forces another:\n"
     "           sse2 that of processors without FMA, generic two lanes with FMA, avx2, or the widest\n"},
    {"validate",
     "  validate [--plugin PATH] [--seed N] [--only CHECK] [--timeout S] [--in-process]\n"
     "           runs the validation suite; exits non-zero on any failure\n"},
    {"demo",
     "  demo     [--plugin PATH] [--out DIR]\n"
     "           processes a generated signal with factory programs; writes audio and plots\n"},
    {"editor",
     "  editor   --png FILE [--plugin PATH] [--preset FILE] [--program N|NAME] [--set PARAMETER=VALUE]...\n"
     "           draws the plug-in's editor into a PNG (on a private Xvfb)\n"},
    {"edit",
     "  edit     [--plugin PATH] [--preset FILE] [--program N|NAME] [--set PARAMETER=VALUE]... [--save FILE.fxp]\n"
     "           opens the plug-in's editor in a window on the desktop until it is closed, then prints\n"
     "           the changed parameters as --set options and, with --save, writes them as a preset\n"},
    {"preset",
     "  preset   save FILE.fxp|FILE.fxb [--plugin PATH] [--preset FILE] [--program N|NAME]\n"
     "           [--set PARAMETER=VALUE]...\n"
     "           writes the current program (.fxp) or the whole bank (.fxb) after the options\n"
     "  preset   show FILE.fxp|FILE.fxb [--plugin PATH]\n"
     "           loads the file into the plug-in and lists its programs and parameter texts\n"},
};

constexpr const char* kNotes =
    "\n"
    "Programs are numbered from 1 as `lindrel info` lists them, or named. --set takes a parameter by\n"
    "index (from 0) or by name as `lindrel info` shows it (\"Middle Gain\", \"HighCut Freq\", \"Output\";\n"
    "case is ignored), and a value either normalised from 0 to 1 (0.75) or, for our equaliser, in the\n"
    "parameter's own units with the unit written: +6dB, 2.5kHz, 1k2 (1.2 kHz), 100%, a Q as itself\n"
    "(0.71), on/off, or a display text (VintLim, 24dB/oct). Without --plugin, our own Orvik_Lindrel\n"
    "build is used. A .dll plug-in is run by lindrel.exe under Wine (info, validate and bench).\n"
    "--preset FILE loads a VST preset (.fxp) or bank (.fxb) file made by any host. The order is\n"
    "fixed: a bank is loaded first, so --program then picks one of its programs; a preset is\n"
    "loaded into the program that --program picked (else the first); --set values come last.\n"
    "A file made for another plug-in is refused.\n";

}  // namespace

// lindrel.exe has the commands that need no audio-file, drawing or FFT library.
bool builtHere(const std::string& command) {
#ifdef _WIN32
  return command == "info" || command == "validate" || command == "bench";
#else
  (void)command;
  return true;
#endif
}

void printUsage(std::FILE* stream) {
  std::fputs("usage: lindrel COMMAND [OPTIONS]   (lindrel COMMAND --help, lindrel --version)\n\n", stream);
  for (const auto& usage : kUsages) {
    if (builtHere(usage.name)) std::fputs(usage.text, stream);
  }
  std::fputs(kNotes, stream);
}

bool printCommandUsage(const std::string& command, std::FILE* stream) {
  for (const auto& usage : kUsages) {
    if (command != usage.name || !builtHere(usage.name)) continue;
    std::fprintf(stream, "usage: lindrel %s [OPTIONS]\n\n%s%s", usage.name, usage.text, kNotes);
    return true;
  }
  return false;
}

bool asksForHelp(const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments) {
    if (argument == "--") return false;
    if (argument == "-h" || argument == "--help") return true;
  }
  return false;
}

}  // namespace lindrel::tool
