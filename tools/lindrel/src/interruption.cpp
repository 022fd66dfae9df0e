#include "interruption.h"

#include <signal.h>

#include <csignal>

#include "tool_error.h"

namespace lindrel::tool {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteSignal(int signalNumber) { caughtSignal = signalNumber; }

}  // namespace

void catchInterruptions() {
  // Without SA_RESTART, so that a read waiting on standard input returns and sees the signal.
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void throwIfInterrupted() {
  if (caughtSignal != 0) throw Interrupted(caughtSignal);
}

}  // namespace lindrel::tool
