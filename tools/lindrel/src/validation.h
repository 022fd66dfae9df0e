#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plugin_instance.h"

namespace lindrel::tool {

struct CheckOutcome {
  bool passed = true;
  std::string detail;
};

// What a check works with: the plug-in library and a seeded random source.
class ValidationContext {
 public:
  ValidationContext(std::string pluginPath, unsigned seed);
  // A fresh instance, set up at `rate` and `block`, suspended.
  std::unique_ptr<PluginInstance> newInstance(double rate = 44100.0, int block = 512);
  std::shared_ptr<PluginModule> library();
  const std::string& pluginPath() const { return pluginPath_; }
  std::mt19937& random() { return random_; }

 private:
  std::string pluginPath_;
  std::shared_ptr<PluginModule> library_;
  std::mt19937 random_;
};

struct ValidationCheck {
  std::string name;
  std::string what;  // one line for the table's legend
  std::function<CheckOutcome(ValidationContext&)> run;
};

// The suite, in the order it runs.
std::vector<ValidationCheck> validationChecks();

// Collects failure messages for a check's detail: the first few in full, then a count.
class FailureList {
 public:
  void add(const std::string& message);
  bool empty() const { return count_ == 0; }
  CheckOutcome outcome(const std::string& passDetail) const;

 private:
  std::vector<std::string> messages_;
  int count_ = 0;
};

struct CheckReport {
  std::string name;
  bool passed = false;
  std::string detail;
  double seconds = 0.0;
};

// Runs the check in this process; an exception is a failure with its message.
CheckOutcome runCheckHere(const ValidationCheck& check, const std::string& pluginPath, unsigned seed);

// The outcome of a check run in a child process (a crash or time-out is a failure naming it).
struct IsolatedResult {
  CheckOutcome outcome;
};
// Runs the check in a child process: a fork here, the tool itself started again on Windows.
IsolatedResult runIsolated(const ValidationCheck& check, const std::string& pluginPath, unsigned seed,
                           int timeoutSeconds);

// Runs one check in a child process, so that a crash or a hang is a failed check (with the
// signal or the time-out named) rather than the end of the suite. With `isolate` false it runs
// in this process, which a debugger prefers.
CheckReport runCheck(const ValidationCheck& check, const std::string& pluginPath, unsigned seed, bool isolate,
                     int timeoutSeconds);

}  // namespace lindrel::tool
