/*
 * Entry point of the command-line tool: answers help and version requests itself, then passes the
 * arguments after the command name to the matching run function. Outside Windows, a command may
 * first be handed to a Windows build under Wine. Exceptions from the commands end here as a
 * message on stderr and an exit code.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "command_support.h"
#include "commands.h"
#include "tool_error.h"
#ifndef _WIN32
#include "wine_delegation.h"
#endif

using namespace lindrel::tool;

#ifndef LINDREL_VERSION
#define LINDREL_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    if (argc >= 3 && std::strcmp(argv[1], "help") == 0 && printCommandUsage(argv[2], stdout)) return 0;
    // Running the tool bare counts as a mistake (stderr, code 2), while asking for help is a
    // success (stdout, code 0). "help" with an unknown command name also lands here and returns 0.
    printUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("lindrel %s, the host tool of Orvik Lindrel\n", LINDREL_VERSION);
    return 0;
  }
  const std::string command = argv[1];
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  // For an unknown command printCommandUsage returns false, so the help request does not hide the
  // mistake and control goes on into the dispatch.
  if (asksForHelp(arguments) && printCommandUsage(command, stdout)) return 0;
  try {
#ifndef _WIN32
    if (const auto windowsTool = windowsToolFor(command, arguments)) return runUnderWine(*windowsTool, command, arguments);
#endif
    if (command == "info") return runInfo(arguments);
    if (command == "bench") return runBench(arguments);
    if (command == "validate") return runValidate(arguments);
#ifndef _WIN32
    if (command == "process") return runProcess(arguments);
    if (command == "response") return runResponse(arguments);
    if (command == "demo") return runDemo(arguments);
    if (command == "editor") return runEditor(arguments);
    if (command == "edit") return runEdit(arguments);
    if (command == "preset") return runPreset(arguments);
#else
    if (command == "process" || command == "response" || command == "demo" || command == "editor" ||
        command == "edit" || command == "preset") {
      throw UsageError("lindrel.exe runs info, validate and bench; " + command + " is in the Linux lindrel");
    }
#endif
    throw UsageError("unknown command \"" + command + "\"");
  } catch (const Interrupted& interrupted) {
    std::fprintf(stderr, "lindrel: interrupted; the unfinished output was removed\n");
    // The shell convention for death by signal: SIGINT (2) gives 130, SIGTERM (15) gives 143.
    return 128 + interrupted.signalNumber();
  } catch (const UsageError& error) {
    // A message that already points somewhere gets no second pointer.
    const bool pointed = std::strstr(error.what(), "(see ") != nullptr;
    std::fprintf(stderr, "lindrel: %s%s\n", error.what(), pointed ? "" : " (see lindrel --help)");
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lindrel: %s\n", error.what());
    return 1;
  }
}
