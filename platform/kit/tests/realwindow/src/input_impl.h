// What Input needs of the platform: running xdotool, and seeing its effect arrive.
#pragma once

#include <string>
#include <vector>

#include "realwindow/harness.h"

namespace realwindow {

class InputPlatform {
public:
  InputPlatform();
  ~InputPlatform();
  InputPlatform(const InputPlatform&) = delete;
  InputPlatform& operator=(const InputPlatform&) = delete;

  // Runs xdotool with arguments to its end; false with error filled in when it failed.
  bool runXdotool(const std::vector<std::string>& arguments, std::string& error);
  bool pointerAt(Point where);
  bool buttonDown(int button);
  // Shift, Control and Alt; other keys cannot be seen and count as done.
  bool modifierDown(const std::string& key, bool& known);
  // The keyboard focus is on a grandchild of host.
  bool focusTwoBelow(void* host);
  std::optional<MenuWindow> openMenu();
  bool setFocus(void* window);

private:
  struct State;
  State* state;
};

}  // namespace realwindow
