/*
 * Runs one validation check and turns its outcome into a timed report. runCheck either calls
 * runCheckHere in this process or goes through runIsolated, whose POSIX form calls runCheckHere in
 * a forked child. The check gets a context that opens the plug-in on demand and hands out
 * instances; a FailureList condenses many complaints into one outcome.
 */
#include <chrono>
#include <exception>

#include "validation.h"

namespace lindrel::tool {
namespace {

constexpr size_t kShownFailures = 4;

}  // namespace

// The context is built inside the try, so an exception from its constructor becomes a failed
// outcome just like one from the check.
CheckOutcome runCheckHere(const ValidationCheck& check, const std::string& pluginPath, unsigned seed) {
  try {
    ValidationContext context(pluginPath, seed);
    return check.run(context);
  } catch (const std::exception& error) {
    return {false, error.what()};
  }
}

ValidationContext::ValidationContext(std::string pluginPath, unsigned seed)
    : pluginPath_(std::move(pluginPath)), random_(seed) {}

// Opened at the first request and then kept; when open throws, library_ stays empty and the next
// call tries again.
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
  // count_ also counts the messages that were not kept: after 6 calls of add, 4 are listed and ";
  // and 2 more" follows.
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
    const CheckOutcome outcome = runCheckHere(check, pluginPath, seed);
    return finish(outcome.passed, outcome.detail);
  }

  const IsolatedResult result = runIsolated(check, pluginPath, seed, timeoutSeconds);
  return finish(result.outcome.passed, result.outcome.detail);
}
}  // namespace lindrel::tool
