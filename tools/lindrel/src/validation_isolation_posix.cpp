// A check in a forked child: its result comes back through a pipe, its crash as a signal.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "validation.h"

namespace lindrel::tool {
namespace {

// write may take only part of the text, so the loop goes on from the first unsent byte. An error
// ends it without a report, and the parent judges by whatever arrived.
void writeAll(int descriptor, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(descriptor, data, left);
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

IsolatedResult failed(std::string detail) { return {{false, std::move(detail)}}; }

}  // namespace

IsolatedResult runIsolated(const ValidationCheck& check, const std::string& pluginPath, unsigned seed,
                           int timeoutSeconds) {
  const auto start = std::chrono::steady_clock::now();
  int channel[2];
  if (pipe(channel) != 0) return failed(std::string("cannot create a pipe: ") + std::strerror(errno));
  // Text still buffered at the fork would exist in both processes, and the child's freopen would
  // flush its copy a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return failed(std::string("cannot fork: ") + std::strerror(errno));
  if (child == 0) {
    close(channel[0]);
    // The plug-in's own chatter would break the table; its errors stay visible.
    if (FILE* quiet = std::freopen("/dev/null", "w", stdout); quiet == nullptr) _exit(3);
    const CheckOutcome outcome = runCheckHere(check, pluginPath, seed);
    writeAll(channel[1], std::string(outcome.passed ? "P" : "F") + outcome.detail);
    close(channel[1]);
    // _exit skips the exit handlers and static destructors the child inherited from the tool.
    _exit(0);
  }
  // While the parent held a write end itself, read would not report the end of the stream, and the
  // loop would run on to the deadline.
  close(channel[1]);

  std::string message;
  bool timedOut = false;
  const auto deadline = start + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd waiting{channel[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline test, which alone decides that
    // time is up.
    if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n <= 0) break;
    message.append(buffer, static_cast<size_t>(n));
  }
  close(channel[0]);
  if (timedOut) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);

  // Tested before the signal, because the SIGKILL sent above would otherwise be reported as a
  // crash.
  if (timedOut) return failed("did not finish within " + std::to_string(timeoutSeconds) + " s");
  if (WIFSIGNALED(status)) {
    return failed(std::string("crashed: ") + strsignal(WTERMSIG(status)) + " (signal " +
                             std::to_string(WTERMSIG(status)) + ")" + (message.empty() ? "" : "; " + message));
  }
  if (message.empty()) {
    return failed("the check's process ended without a result (exit status " +
                             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
  }
  // The first byte is the verdict: "Fno sound" gives passed = false and the detail "no sound".
  return {{message[0] == 'P', message.substr(1)}};
}
}  // namespace lindrel::tool
