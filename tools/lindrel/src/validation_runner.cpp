#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <exception>

#include "validation.h"

namespace lindrel::tool {
namespace {

constexpr size_t kShownFailures = 4;

CheckOutcome runGuarded(const ValidationCheck& check, const std::string& pluginPath, unsigned seed) {
  try {
    ValidationContext context(pluginPath, seed);
    return check.run(context);
  } catch (const std::exception& error) {
    return {false, error.what()};
  }
}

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

}  // namespace

ValidationContext::ValidationContext(std::string pluginPath, unsigned seed)
    : pluginPath_(std::move(pluginPath)), random_(seed) {}

std::shared_ptr<PluginModule> ValidationContext::library() {
  if (!library_) library_ = PluginModule::open(pluginPath_);
  return library_;
}

std::unique_ptr<PluginInstance> ValidationContext::newInstance(double rate, int block) {
  auto instance = std::make_unique<PluginInstance>(library());
  instance->setSampleRate(rate);
  instance->setBlockSize(block);
  return instance;
}

void FailureList::add(const std::string& message) {
  if (messages_.size() < kShownFailures) messages_.push_back(message);
  ++count_;
}

CheckOutcome FailureList::outcome(const std::string& passDetail) const {
  if (count_ == 0) return {true, passDetail};
  std::string detail;
  for (const auto& message : messages_) detail += (detail.empty() ? "" : "; ") + message;
  if (static_cast<size_t>(count_) > messages_.size()) {
    detail += "; and " + std::to_string(count_ - static_cast<int>(messages_.size())) + " more";
  }
  return {false, detail};
}

CheckReport runCheck(const ValidationCheck& check, const std::string& pluginPath, unsigned seed, bool isolate,
                     int timeoutSeconds) {
  CheckReport report;
  report.name = check.name;
  const auto start = std::chrono::steady_clock::now();
  auto finish = [&](bool passed, std::string detail) {
    report.passed = passed;
    report.detail = std::move(detail);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
  };
  if (!isolate) {
    const CheckOutcome outcome = runGuarded(check, pluginPath, seed);
    return finish(outcome.passed, outcome.detail);
  }

  int channel[2];
  if (pipe(channel) != 0) return finish(false, std::string("cannot create a pipe: ") + std::strerror(errno));
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return finish(false, std::string("cannot fork: ") + std::strerror(errno));
  if (child == 0) {
    close(channel[0]);
    // The plug-in's own chatter would break the table; its errors stay visible.
    if (FILE* quiet = std::freopen("/dev/null", "w", stdout); quiet == nullptr) _exit(3);
    const CheckOutcome outcome = runGuarded(check, pluginPath, seed);
    writeAll(channel[1], std::string(outcome.passed ? "P" : "F") + outcome.detail);
    close(channel[1]);
    _exit(0);
  }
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

  if (timedOut) return finish(false, "did not finish within " + std::to_string(timeoutSeconds) + " s");
  if (WIFSIGNALED(status)) {
    return finish(false, std::string("crashed: ") + strsignal(WTERMSIG(status)) + " (signal " +
                             std::to_string(WTERMSIG(status)) + ")" + (message.empty() ? "" : "; " + message));
  }
  if (message.empty()) {
    return finish(false, "the check's process ended without a result (exit status " +
                             std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
  }
  return finish(message[0] == 'P', message.substr(1));
}

}  // namespace lindrel::tool
