#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Runs the built lindrel tool through the shell and captures what it prints (both streams).
struct ToolRun {
  // Stays -1 if popen fails or the shell does not exit normally.
  int exitCode = -1;
  std::string output;
};

inline std::string quoted(const std::string& text) {
  std::string result = "'";
  // A quote inside the text closes the string, adds an escaped quote and opens it again: it's
  // becomes 'it'\''s'.
  for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// `streams` redirects them: both into the output by default, or standard output alone with
// " 2>/dev/null".
inline ToolRun runTool(const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& environment = {},
                       const std::string& streams = " 2>&1") {
  std::string command;
  for (const auto& [name, value] : environment) command += name + "=" + quoted(value) + " ";
  command += quoted(LINDREL_EXECUTABLE);
  for (const auto& argument : arguments) command += " " + quoted(argument);
  command += streams;
  ToolRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
