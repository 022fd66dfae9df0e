/*
 * Counts the X errors of one display instead of letting Xlib's default handler end the program.
 * Traps nest and must end in reverse order, because each puts back what it found.
 */
#include "x11_error_trap.h"

namespace kit::x11 {
namespace {

// What was in place before this thread's outermost trap; errors of other connections go there.
thread_local int (*outerHandler)(Display*, XErrorEvent*) = nullptr;
thread_local Display* trappedDisplay = nullptr;
thread_local int depth = 0;
thread_local int trappedErrors = 0;

int trapHandler(Display* display, XErrorEvent* event) {
  if (display == trappedDisplay) {
    ++trappedErrors;
    return 0;
  }
  return outerHandler ? outerHandler(display, event) : 0;
}

}  // namespace

ErrorTrap::ErrorTrap(Display* d, bool syncAtEnd) : display(d), sync(syncAtEnd) {
  previous = XSetErrorHandler(trapHandler);
  if (depth++ == 0) outerHandler = previous;
  enclosingDisplay = trappedDisplay;
  trappedDisplay = display;
  errorsAtStart = trappedErrors;
}

ErrorTrap::~ErrorTrap() {
  // Done before the handler is put back, so that late errors of the trap's requests still land
  // here.
  if (display && sync) XSync(display, False);
  XSetErrorHandler(previous);
  trappedDisplay = enclosingDisplay;
  if (--depth == 0) outerHandler = nullptr;
}

int ErrorTrap::errors() {
  if (display) XSync(display, False);
  // The count runs on across traps: 2 at the start and 3 now gives 1.
  return trappedErrors - errorsAtStart;
}

}  // namespace kit::x11
