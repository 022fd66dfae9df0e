// Double-click detection of the knobs and the Reset button: a press within the double-click time
// of the previous counted press completes a pair, and that press does not start the next pair.
#pragma once

#include <cstdint>

namespace lindrel::editor {

inline constexpr std::uint32_t kMinimumDoubleClickMs = 250;

class DoubleClickTimer {
 public:
  // True if this press completes a double-click. systemDoubleClickMs is raised to at least 250.
  // nowMs is a millisecond tick count that may wrap.
  bool press(std::uint32_t nowMs, std::uint32_t systemDoubleClickMs);

 private:
  bool counting_ = false;
  std::uint32_t firstPressMs_ = 0;
};

}  // namespace lindrel::editor
