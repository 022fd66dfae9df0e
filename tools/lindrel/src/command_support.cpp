/*
 * Holds what the subcommands share: choosing and opening the plug-in, checking an output path,
 * rendering audio and printing help. A command typically calls pluginPathFrom, hands the path to
 * openPlugin and applies its settings; commands that process audio then call renderThroughPlugin,
 * which drives the instance through PluginBlockProcessor. The help printers both read one table of
 * usages, filtered by builtHere, and add the shared notes. Failures are thrown as ToolError with a
 * message meant for the user.
 */
#include "command_support.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "executable_path.h"
#include "offline_render.h"
#ifndef _WIN32
#include "output_path.h"
#endif
#include "path_names.h"
#include "tool_error.h"

#ifndef LINDREL_DEFAULT_PLUGIN
// A build may define this path itself; the fallback only lets the code compile without one. It
// must remain a string literal or pointer, as it is dereferenced and compared as text below.
#define LINDREL_DEFAULT_PLUGIN ""
#endif

namespace lindrel::tool {
namespace {

// Tests whether the file opens for reading, so one that cannot be read counts as missing. The
// empty path that the two finders below return when the executable's place is unknown is turned
// down without being opened.
bool fileExists(const std::string& path) { return !path.empty() && std::ifstream(path).good(); }

#ifdef _WIN32
constexpr const char* kOurPluginFile = "Orvik_Lindrel.dll";
#else
constexpr const char* kOurPluginFile = "Orvik_Lindrel.so";
#endif

// Installed, PREFIX/bin/lindrel -> PREFIX/lib/vst/Orvik_Lindrel.so.
std::string installedPlugin() {
  const std::string executable = executablePath();
  // Without the tool's own location there is nothing to build a path from; the empty result makes
  // fileExists answer false.
  if (executable.empty()) return {};
  // The first folderOf drops the file name and the second drops "bin": /usr/local/bin/lindrel
  // leads to /usr/local/lib/vst.
  return folderOf(folderOf(executable)) + "/lib/vst/" + kOurPluginFile;
}

// In the build tree, build/<preset>/tools/lindrel/lindrel -> build/<preset>/plugin/shell/Orvik_Lindrel.so.
std::string pluginInBuildTree() {
  const std::string executable = executablePath();
  if (executable.empty()) return {};
  // Three steps up, since the tool lies two folders below the preset's build folder: lindrel, its
  // own folder, then "tools" are dropped.
  return folderOf(folderOf(folderOf(executable))) + "/plugin/shell/" + kOurPluginFile;
}

}  // namespace

// Picks the plug-in by falling through a fixed order: the path given with the named option, the
// installed plug-in, the path set at build time (not on Windows) and the one in the build tree.
// The first that can be opened wins, and ToolError is thrown when none can. Reordering the steps
// would change which plug-in a plain "lindrel info" loads.
std::string pluginPathFrom(const CommandLine& commandLine, const std::string& option) {
  // A path the user gives is returned unchecked. If it is wrong, opening it fails; the search
  // never falls back to another plug-in in its place.
  if (const auto given = commandLine.value(option)) return *given;
  // An installed tool takes the plug-in installed with it, never the build tree it was built in.
  if (const std::string installed = installedPlugin(); fileExists(installed)) return installed;
  const std::string beside = pluginInBuildTree();
#ifndef _WIN32
  if (fileExists(LINDREL_DEFAULT_PLUGIN)) return LINDREL_DEFAULT_PLUGIN;
#endif
  if (fileExists(beside)) return beside;
  // The message names one place only: the build-time path where there is one, else the build
  // tree's.
  throw ToolError(std::string("no plug-in given and none built at ") +
                  (*LINDREL_DEFAULT_PLUGIN != '\0' ? LINDREL_DEFAULT_PLUGIN : beside.c_str()) +
                  "; build Orvik_Lindrel or pass --plugin PATH");
}

// Throws ToolError with the reason if a file cannot be created or replaced at this path, and
// returns quietly otherwise. It creates nothing, so commands call it ahead of slow work. The tests
// run from the general to the particular, so the message names the first real obstacle: a folder
// in the file's place, a missing parent, a parent that is a file, then missing permissions.
void checkCanWrite(const std::string& path) {
#ifndef _WIN32
  // A device, pipe or standard output is written as it is; a link is judged by what it leads to.
  if (path == "-" || isStreamOutput(path)) return;
  const std::string target = followLinks(path);
  // Starts again on the link's target, so that the folder tested below is the one that holds the
  // real file. The recursion ends once followLinks returns the path it was given.
  if (target != path) return checkCanWrite(target);
#endif
  // With an error code the filesystem queries return false instead of throwing, so a folder that
  // cannot be examined is reported as not existing.
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) throw ToolError("cannot write " + path + ": it is a folder");
  const std::string folder = folderOf(path);
  if (!std::filesystem::exists(folder, ignored)) {
    throw ToolError("cannot write " + path + ": the folder " + folder + " does not exist");
  }
  if (!std::filesystem::is_directory(folder, ignored)) {
    throw ToolError("cannot write " + path + ": " + folder + " is not a folder");
  }
#ifndef _WIN32
  // Write permission on the folder matters even for an existing file, because output is written
  // under another name and then renamed into place.
  if (access(folder.c_str(), W_OK) != 0) {
    throw ToolError("cannot write " + path + ": the folder " + folder + " is not writable (" + std::strerror(errno) + ")");
  }
  // The file would be replaced all the same, but a file the user may not write is left alone.
  if (std::filesystem::exists(path, ignored) && access(path.c_str(), W_OK) != 0) {
    throw ToolError("cannot write " + path + ": the file is not writable (" + std::strerror(errno) + ")");
  }
#endif
}

// The module goes straight into the instance and no other reference to it is kept here. The caller
// owns the instance, and a failure to open leaves as an exception, so the result is never null.
std::unique_ptr<PluginInstance> openPlugin(const std::string& path) {
  return std::make_unique<PluginInstance>(PluginModule::open(path));
}

// Always passes two channels each way, so both arrays must hold two buffers of at least the given
// number of frames.
void PluginBlockProcessor::processBlock(float* const* inputs, float* const* outputs, int frames) {
  instance_.process(inputs, 2, outputs, 2, frames);
  // A plug-in with one output has its channel copied into the second, so the code that follows
  // gets two valid channels either way.
  if (instance_.numOutputs() == 1) std::copy_n(outputs[0], frames, outputs[1]);
}

// Runs the whole source through the plug-in into the sink and returns the number of frames
// written. The instance must already have its sample rate, block size and settings. The progress
// callback receives the count so far and may throw to stop the render, as runProcess does on an
// interruption.
int64_t renderThroughPlugin(PluginInstance& instance, FrameSource& source, FrameSink& sink,
                            const std::function<void(int64_t)>& progress) {
  // Resume comes before the latency is read, because a plug-in may settle its latency only at that
  // point; an earlier value could misalign the output.
  instance.resume();
  const int latency = instance.latency();
  // The latency is how far the output is moved to line up with the input, so a value below zero
  // cannot be compensated and is refused before any audio is processed.
  if (latency < 0) throw ToolError("the plug-in reports a negative latency");
  PluginBlockProcessor processor(instance);
  // The block size comes from the instance, so the render cannot ask for larger blocks than the
  // plug-in was set up for.
  const int64_t written = renderAligned(processor, source, sink,
                                        {instance.blockSize(), latency}, progress);
  instance.suspend();
  return written;
}

namespace {

// One row of the help table, which both printUsage and printCommandUsage read. The texts repeat
// defaults and ranges that the commands enforce themselves, such as 1 to 65536 and 512 for --block
// in runProcess, so a change there needs one here. The two flags decide which shared notes follow
// a single command's help: bench has settings but no --preset, so it gets the first note and not
// the second.
struct CommandUsage {
  const char* name;
  const char* text;     // synopsis and what it does
  const char* options;  // the command's own options and their defaults
  bool settings;        // takes --program and --set
  bool presetOption;    // takes --preset
};

// Each subcommand's synopsis, what it does and its own options.
constexpr CommandUsage kUsages[] = {
    {"info",
     "  info     [--plugin PATH] [--preset FILE] [--program N|NAME] [--set PARAMETER=VALUE]... [--rate HZ]\n"
     "           identity, flags, latency, parameters (name, normalised value, display text, label) and\n"
     "           programs of a VST 2 plug-in; with --program or --set, the values they give\n",
     "  --rate HZ          the sample rate the plug-in is set up for (default 44100)\n",
     true, true},
    {"process",
     "  process  IN OUT [--plugin PATH] [--preset FILE] [--program N|NAME] [--set PARAMETER=VALUE]... [--block B]\n"
     "           [--sample-format pcm16|pcm24|pcm32|float|double] [--dither] [--channels 1|2] [--quiet]\n"
     "           equalises a WAV, AIFF or FLAC file, latency compensated\n",
     "  IN, OUT            OUT's extension (.wav, .aif, .aiff, .flac) chooses its type; \"-\" as IN reads\n"
     "                     standard input, as OUT writes WAV to standard output\n"
     "  --block B          frames per processing call, 1 to 65536 (default 512)\n"
     "  --sample-format F  the output's samples (default: the input's, or 24-bit where the type\n"
     "                     cannot hold them, as FLAC cannot hold float). Integer output is rounded to\n"
     "                     the nearest step; loud samples clip at full scale and are counted (the file is\n"
     "                     still written); float output keeps values beyond full scale\n"
     "  --dither           TPDF dither before 8-, 16- and 24-bit output (default off)\n"
     "  --channels 1|2     output channels (default: the input's); 1 writes the left output channel\n"
     "  --quiet            no summary line\n"
     "  Ctrl-C or SIGTERM removes the unfinished output (exit 130 or 143).\n",
     true, true},
    {"response",
     "  response [--png FILE] [--csv FILE] [--plugin PATH] [--preset FILE] [--program N|NAME]\n"
     "           [--set PARAMETER=VALUE]... [--rate HZ] [--block B] [--title TEXT]\n"
     "           measures the magnitude response (impulse, FFT), 10 Hz to 22 kHz\n",
     "  --png FILE         plots it (at least one of --png and --csv)\n"
     "  --csv FILE         writes it as a table: frequency_hz and one column of dB per curve\n"
     "  --rate HZ          the sample rate measured at, 8000 to 768000 (default 44100)\n"
     "  --block B          frames per processing call, 1 to 65536 (default 512)\n"
     "  --title TEXT       the plot's title (default: the plug-in's name and the settings)\n",
     true, true},
    {"bench",
     "  bench    [--plugin PATH] [--program N|NAME] [--set PARAMETER=VALUE]... [--mono]\n"
     "           [--vs PATH [--vs-program N|NAME] [--vs-set PARAMETER=VALUE]... [--vs-mono]] [--seconds S]\n"
     "           [--cpu generic|sse2|avx2|widest]\n"
     "           times processReplacing at block 512 and 44100 Hz on noise and says what each side runs\n",
     "  (settings)         our equaliser runs its first factory program with all seven bands on unless\n"
     "                     --program or --set says otherwise\n"
     "  --mono             two mono instances, one per channel, instead of one stereo instance\n"
     "  --vs PATH          a second plug-in, timed in turn with the first, and the ratio of their times;\n"
     "                     when it is our equaliser too and has no --vs-program or --vs-set, it runs the\n"
     "                     first side's settings\n"
     "  --vs-program, --vs-set, --vs-mono   the same for the second plug-in\n"
     "  --seconds S        rounds of about one second each side, 1 to 3600 (default 20); the median\n"
     "                     and the best round are shown\n"
     "  --cpu PATH         our equaliser runs this arithmetic path instead of the one this processor\n"
     "                     takes (info names it): sse2 that of processors without FMA, generic two lanes\n"
     "                     with FMA, avx2, or widest (the default); the first side only\n",
     true, false},
    {"validate",
     "  validate [--plugin PATH] [--seed N] [--only CHECK] [--timeout S] [--in-process]\n"
     "           runs the validation suite, each check in a child process; exits 1 on any failure\n",
     "  --seed N           seeds the random parameter values and audio the checks use, 0 to 2147483647\n"
     "                     (default 1); the same seed repeats the same run\n"
     "  --only CHECK       runs the one check of that name, as the table names it (\"texts\",\n"
     "                     \"block sizes\", ...)\n"
     "  --timeout S        seconds a check may take before it counts as failed, 1 to 86400 (default 300)\n"
     "  --in-process       runs the checks in this process (a crash then ends the run)\n",
     false, false},
    {"demo",
     "  demo     [--plugin PATH] [--out DIR]\n"
     "           processes a generated signal with factory programs; writes audio and plots\n",
     "  --out DIR          the folder written into, made if missing (default out); its files are\n"
     "                     replaced only when whole\n",
     false, false},
    {"editor",
     "  editor   --png FILE [--plugin PATH] [--preset FILE] [--program N|NAME] [--set PARAMETER=VALUE]...\n"
     "           draws the plug-in's editor into a PNG (on a private Xvfb)\n",
     "  --png FILE         the picture written\n",
     true, true},
    {"edit",
     "  edit     [--plugin PATH] [--preset FILE] [--program N|NAME] [--set PARAMETER=VALUE]... [--save FILE.fxp]\n"
     "           opens the plug-in's editor in a window on the desktop until it is closed, then prints\n"
     "           the changed parameters as --set options\n",
     "  --save FILE.fxp    also writes the settings at the close as a preset file\n",
     true, true},
    {"preset",
     "  preset   save FILE.fxp|FILE.fxb [--plugin PATH] [--preset FILE] [--program N|NAME]\n"
     "           [--set PARAMETER=VALUE]...\n"
     "           writes the current program (.fxp) or the whole bank (.fxb) after the options\n"
     "  preset   show FILE.fxp|FILE.fxb [--plugin PATH]\n"
     "           loads the file into the plug-in and lists its programs and parameter texts, with a\n"
     "           warning for each value outside 0 to 1\n",
     "  FILE (save)        replaced only when whole, so a failed save leaves an existing file as it\n"
     "                     was; a link is followed, a pipe written as it is\n",
     true, true},
};

#ifdef _WIN32
// Describes in words the search that pluginPathFrom makes on Windows, where the build-time path is
// not tried.
constexpr const char* kPluginNote =
    "Without --plugin, our own Orvik_Lindrel.dll is used: the installed one (vst beside this tool's\n"
    "bin folder) or the one of this tool's build tree.\n";
#else
constexpr const char* kPluginNote =
    "Without --plugin, our own Orvik_Lindrel build is used. A .dll plug-in is run by lindrel.exe\n"
    "under Wine (info, validate and bench).\n";
#endif

// Follows the help of commands whose settings flag is set, and always appears in the general
// usage. It quotes the numbering used by runInfo, programs from 1 and parameters from 0, and has
// to change with it.
constexpr const char* kSettingsNote =
    "Programs are numbered from 1 as `lindrel info` lists them, or named. --set takes a parameter by\n"
    "index (from 0) or by name as `lindrel info` shows it (\"Middle Gain\", \"HighCut Freq\", \"Output\";\n"
    "case is ignored), and a value either normalised from 0 to 1 (0.75) or, for our equaliser, in the\n"
    "parameter's own units with the unit written: +6dB, 2.5kHz, 1k2 (1.2 kHz), 100%, a Q as itself\n"
    "(0.71), on/off, or a display text (VintLim, 24dB/oct). A value in units a little beyond the\n"
    "knob's range that the plug-in's own rule takes (as some factory programs hold) is accepted with\n"
    "a warning.\n";

// States the loading order that users rely on, so it must be kept in step with applySettings.
constexpr const char* kPresetNote =
    "--preset FILE loads a VST preset (.fxp) or bank (.fxb) file made by any host. The order is\n"
    "fixed: a bank is loaded first, so --program then picks one of its programs; a preset is\n"
    "loaded into the program that --program picked (else the first); --set values come last.\n"
    "A file made for another plug-in is refused; values outside 0 to 1 are warned of.\n";

// The commands return 0 themselves and report trouble by throwing; UsageError marks a wrong
// command line and ToolError work that failed, the split this text describes.
constexpr const char* kExitCodes =
    "Exit codes: 0 done; 1 the work failed (a file could not be read or written, the plug-in failed\n"
    "or refused, a check failed); 2 the command line is wrong (an unknown command, option,\n"
    "parameter or program, a missing or malformed value, a value out of range, an output that is\n"
    "the input); 130 or 143 interrupted by Ctrl-C or SIGTERM.\n";

}  // namespace

// lindrel.exe has the commands that need no audio-file, drawing or FFT library.
bool builtHere(const std::string& command) {
#ifdef _WIN32
  // A command added to the Windows tool has to be named here too, or both help printers leave it
  // out.
  return command == "info" || command == "validate" || command == "bench";
#else
  (void)command;
  return true;
#endif
}

// Prints the synopsis of each command this build has, in table order, and then all the notes. The
// commands' own option lists are left to printCommandUsage. The caller chooses the stream, so the
// same text can serve as an answer or go with an error.
void printUsage(std::FILE* stream) {
  std::fputs("usage: lindrel COMMAND [OPTIONS]   (lindrel COMMAND --help, lindrel --version)\n\n", stream);
  for (const auto& usage : kUsages) {
    if (builtHere(usage.name)) std::fputs(usage.text, stream);
  }
  std::fprintf(stream, "\n%s\n%s\n%s\n%s", kPluginNote, kSettingsNote, kPresetNote, kExitCodes);
}

// Prints the help of one command and returns true. For a name that is unknown, or known but not in
// this build, it prints nothing and returns false, which lets the caller answer instead.
bool printCommandUsage(const std::string& command, std::FILE* stream) {
  for (const auto& usage : kUsages) {
    if (command != usage.name || !builtHere(usage.name)) continue;
    std::fprintf(stream, "usage: lindrel %s [OPTIONS]\n\n%s", usage.name, usage.text);
    // The heading is printed only when there is text to go under it.
    if (*usage.options != '\0') std::fprintf(stream, "\noptions:\n%s", usage.options);
    std::fprintf(stream, "\n%s", kPluginNote);
    if (usage.settings) std::fprintf(stream, "\n%s", kSettingsNote);
    if (usage.presetOption) std::fprintf(stream, "\n%s", kPresetNote);
    std::fprintf(stream, "\n%s", kExitCodes);
    return true;
  }
  return false;
}

// Looks through the raw words before any option is parsed, so help can be had even when the rest
// of the line is wrong or incomplete: "process --help" is true although both files are missing.
bool asksForHelp(const std::vector<std::string>& arguments) {
  for (const auto& argument : arguments) {
    // After "--" the words are file names, so "process -- --help out.wav" does not ask for help.
    if (argument == "--") return false;
    if (argument == "-h" || argument == "--help") return true;
  }
  return false;
}

}  // namespace lindrel::tool
