#pragma once

#include <stdexcept>

namespace lindrel::tool {

// A failure the user can act on: main prints the message and exits non-zero.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A malformed command line: main adds the usage hint.
class UsageError : public ToolError {
 public:
  using ToolError::ToolError;
};

// Ctrl-C or SIGTERM arrived: main exits with 128 + the signal's number, as a shell does.
class Interrupted : public ToolError {
 public:
  explicit Interrupted(int signalNumber) : ToolError("interrupted"), signalNumber_(signalNumber) {}
  int signalNumber() const { return signalNumber_; }

 private:
  int signalNumber_;
};

}  // namespace lindrel::tool
