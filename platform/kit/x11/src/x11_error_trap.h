// Keeps X errors on our own connections from reaching the process's handler, whose default
// ends the host: a window the host destroyed under us must not take the host down with it.
#pragma once

#include <X11/Xlib.h>

namespace kit::x11 {

class ErrorTrap {
public:
  // syncAtEnd: the scope sent requests whose errors must arrive before the handler goes back.
  explicit ErrorTrap(Display* display, bool syncAtEnd = true);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Errors on this display since the trap was set (after a sync).
  int errors();

private:
  Display* display;
  Display* enclosingDisplay = nullptr;
  bool sync;
  int (*previous)(Display*, XErrorEvent*);
  int errorsAtStart;
};

}  // namespace kit::x11
