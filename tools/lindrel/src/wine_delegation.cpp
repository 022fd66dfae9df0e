/*
 * Decides whether a command names a Windows plug-in and, if so, can replace this process by Wine
 * running a lindrel.exe. windowsToolFor scans the arguments for a .dll, reads the machine field of
 * its header and looks for a tool of the same architecture. runUnderWine then rewrites the path
 * options for Wine and calls execvp. Both accept an option as "--name value" and as
 * "--name=value".
 */
#include "wine_delegation.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "executable_path.h"
#include "path_names.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

// Options whose value is a file the Windows tool opens.
constexpr const char* kPathOptions[] = {"--plugin", "--vs", "--preset"};

bool isPathOption(const std::string& name) {
  return std::find_if(std::begin(kPathOptions), std::end(kPathOptions),
                      [&](const char* option) { return name == option; }) != std::end(kPathOptions);
}

// Only the last four characters count, in upper or lower case: "Synth.DLL" is a library. The
// unsigned char matters because tolower is undefined for most negative values.
bool isWindowsLibrary(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".dll";
}

bool fileExists(const std::string& path) { return !path.empty() && std::ifstream(path).good(); }

// The machine field of a Windows program's or library's PE header (0x14c i386, 0x8664 x86_64);
// 0 when the file is not one.
uint16_t peMachine(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char at[4] = {};
  if (!file.seekg(60) || !file.read(reinterpret_cast<char*>(at), 4)) return 0;
  // Byte 60 of the file holds the PE header's offset, lowest byte first: 80 00 00 00 gives 128.
  // Building it from single bytes keeps the result independent of the host's byte order.
  const uint32_t header = at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
  // Four bytes of signature and the two of the machine field right after it; 64 86 becomes 0x8664.
  unsigned char signature[6] = {};
  if (!file.seekg(header) || !file.read(reinterpret_cast<char*>(signature), 6)) return 0;
  if (std::memcmp(signature, "PE\0\0", 4) != 0) return 0;
  return static_cast<uint16_t>(signature[4] | signature[5] << 8);
}

// Calls `visit(name, value)` for every "--name value" and "--name=value" before "--".
template <typename Visit>
void forEachOption(const std::vector<std::string>& arguments, Visit visit) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") return;
    if (argument.compare(0, 2, "--") != 0) continue;
    if (const auto equals = argument.find('='); equals != std::string::npos) {
      visit(argument.substr(0, equals), argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      // The value is not skipped: the loop looks at it next and passes over it unless it starts
      // with "--". A flag that takes no value is visited with the argument after it, so a visitor
      // has to select by name.
      visit(argument, arguments[i + 1]);
    }
  }
}

// Wine maps the Unix root to drive Z:.
std::string windowsPath(const std::string& path) {
  // "/tmp/a.dll" becomes "Z:\tmp\a.dll"; a relative path is passed on as it is.
  if (path.empty() || path[0] != '/') return path;
  std::string converted = "Z:" + path;
  std::replace(converted.begin(), converted.end(), '/', '\\');
  return converted;
}

}  // namespace

std::optional<std::string> windowsToolFor(const std::string& command, const std::vector<std::string>& arguments) {
  std::optional<std::string> library;
  forEachOption(arguments, [&](const std::string& name, const std::string& value) {
    if ((name == "--plugin" || name == "--vs") && isWindowsLibrary(value) && !library) library = value;
  });
  if (!library) return std::nullopt;
  if (command != "info" && command != "validate" && command != "bench") {
    throw ToolError(command + " runs Linux plug-ins (.so); a Windows plug-in (" + *library +
                    ") runs under Wine for info, validate and bench only");
  }
  // A path from the environment is returned unchanged, ahead of the search and its architecture
  // test.
  if (const char* given = std::getenv("LINDREL_WINDOWS_TOOL"); given != nullptr && *given != '\0') return given;
  // Beside this tool when installed; in the Windows build tree beside the plug-in's
  // (build/win32/plugin/shell -> build/win32/tools/lindrel), or beside this build tree. Only a
  // lindrel.exe of the plug-in's own architecture can load it.
  constexpr uint16_t kX86_64 = 0x8664;
  const uint16_t machine = peMachine(*library);
  // An unreadable header (machine 0) selects win32 here, and the search below then accepts the
  // first lindrel.exe it can open, whatever its architecture.
  const std::string preset = machine == kX86_64 ? "win64" : "win32";
  const std::string self = executablePath();
  const std::string candidates[] = {
      folderOf(self) + "/lindrel.exe",
      folderOf(folderOf(folderOf(*library))) + "/tools/lindrel/lindrel.exe",
      folderOf(folderOf(folderOf(folderOf(self)))) + "/" + preset + "/tools/lindrel/lindrel.exe",
  };
  for (const auto& candidate : candidates) {
    if (fileExists(candidate) && (machine == 0 || peMachine(candidate) == machine)) return candidate;
  }
  throw ToolError("a Windows plug-in needs lindrel.exe of its own architecture to run it under Wine, and none was "
                  "found beside this tool or in the " + preset + " build; build it (cmake --build --preset " + preset +
                  " --target lindrel) or set LINDREL_WINDOWS_TOOL to its path");
}

int runUnderWine(const std::string& tool, const std::string& command, const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {"wine", tool, command};
  bool nextIsPath = false;
  bool optionsEnded = false;
  for (const auto& argument : arguments) {
    if (nextIsPath) {
      words.push_back(windowsPath(argument));
      nextIsPath = false;
      continue;
    }
    if (argument == "--") optionsEnded = true;
    const auto equals = argument.find('=');
    // Only the part after the first '=' is converted: "--preset=/tmp/a" becomes
    // "--preset=Z:\tmp\a".
    if (!optionsEnded && equals != std::string::npos && isPathOption(argument.substr(0, equals))) {
      words.push_back(argument.substr(0, equals + 1) + windowsPath(argument.substr(equals + 1)));
      continue;
    }
    // Remembers that the following argument is this option's value; after "--" nothing is treated
    // as a path any more.
    nextIsPath = !optionsEnded && isPathOption(argument);
    words.push_back(argument);
  }
  // Wine's own debugging chatter and first-run pop-ups stay out of the tool's output.
  setenv("WINEDEBUG", "-all", 0);
  // The final 0 leaves a value that is already set in place.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 0);
  std::vector<char*> argv;
  // argv points into the strings of `words`, which must not change from here until the exec.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A successful exec discards this process's memory, including stdio text not yet written.
  std::fflush(nullptr);
  execvp("wine", argv.data());
  throw ToolError("cannot run wine for the Windows plug-in: " + std::string(std::strerror(errno)) +
                  " (install Wine, or give a Linux .so plug-in)");
}

}  // namespace lindrel::tool
