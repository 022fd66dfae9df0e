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

}  // namespace lindrel::tool
