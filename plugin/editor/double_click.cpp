/*
 * Pairs presses by elapsed time; a press that comes too late becomes the first of a new pair.
 */
#include "double_click.h"

#include <algorithm>

namespace lindrel::editor {

bool DoubleClickTimer::press(std::uint32_t nowMs, std::uint32_t systemDoubleClickMs) {
  const std::uint32_t limit = std::max(systemDoubleClickMs, kMinimumDoubleClickMs);
  // The unsigned difference survives a wrap: 0xFFFFFFF0 followed by 0x10 is 32 ms.
  if (counting_ && static_cast<std::uint32_t>(nowMs - firstPressMs_) <= limit) {
    counting_ = false;
    return true;
  }
  counting_ = true;
  firstPressMs_ = nowMs;
  return false;
}

}  // namespace lindrel::editor
