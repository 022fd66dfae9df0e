// A check in a child process on Windows: the tool starts itself again for that one check, which
// writes its result into a file; a crash shows as the child's exception code.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "executable_path.h"
#include "validation.h"

namespace lindrel::tool {
namespace {

IsolatedResult failed(std::string detail) { return {{false, std::move(detail)}}; }

// One argument quoted as the C runtime splits command lines: backslashes are literal except
// before a quote, where they and the quote are escaped.
std::string quotedArgument(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      quoted.append(2 * backslashes + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

std::string temporaryResultPath() {
  char folder[MAX_PATH + 1] = {};
  if (GetTempPathA(sizeof folder, folder) == 0) return {};
  char file[MAX_PATH + 1] = {};
  if (GetTempFileNameA(folder, "lvc", 0, file) == 0) return {};
  return file;
}

std::string hexCode(DWORD code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
  return text;
}

}  // namespace

IsolatedResult runIsolated(const ValidationCheck& check, const std::string& pluginPath, unsigned seed,
                           int timeoutSeconds) {
  const std::string executable = executablePath();
  if (executable.empty()) return failed("cannot find this tool's own executable to run the check in");
  const std::string resultPath = temporaryResultPath();
  if (resultPath.empty()) return failed("cannot create a temporary file for the check's result");
  std::string commandLine = quotedArgument(executable) + " validate --child-check " + quotedArgument(check.name) +
                            " --child-result " + quotedArgument(resultPath) + " --plugin " +
                            quotedArgument(pluginPath) + " --seed " + std::to_string(seed);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::fflush(nullptr);
  // The crash dialogs of a failing plug-in would wait for a click.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const BOOL started = CreateProcessA(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                      nullptr, &startup, &process);
  SetErrorMode(previousMode);
  if (!started) {
    DeleteFileA(resultPath.c_str());
    return failed("cannot start the check's process (error " + std::to_string(GetLastError()) + ")");
  }
  CloseHandle(process.hThread);
  const DWORD waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  DWORD exitCode = 0;
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);

  std::string message;
  {
    std::ifstream result(resultPath, std::ios::binary);
    std::ostringstream text;
    text << result.rdbuf();
    message = text.str();
  }
  DeleteFileA(resultPath.c_str());
  if (waited != WAIT_OBJECT_0) return failed("did not finish within " + std::to_string(timeoutSeconds) + " s");
  if (exitCode >= 0xC0000000u) {
    return failed("crashed: exception " + hexCode(exitCode) + (message.empty() ? "" : "; " + message));
  }
  if (message.empty()) {
    return failed("the check's process ended without a result (exit code " + std::to_string(exitCode) + ")");
  }
  return {{message[0] == 'P', message.substr(1)}};
}

}  // namespace lindrel::tool
