#include "interruption.h"

#include <csignal>

#include "tool_error.h"

namespace lindrel::tool {
namespace {

volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteSignal(int signalNumber) { caughtSignal = signalNumber; }

}  // namespace

void catchInterruptions() {
  std::signal(SIGINT, noteSignal);
  std::signal(SIGTERM, noteSignal);
}

void throwIfInterrupted() {
  if (caughtSignal != 0) throw Interrupted(caughtSignal);
}

}  // namespace lindrel::tool
