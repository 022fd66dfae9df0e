/*
 * Writes latencies as short text, with fewer decimals as milliseconds grow and a switch to seconds
 * at 1000. The caller's buffer must hold 256 characters, the bound given to snprintf.
 */
#include "latency_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/display_format.h"

namespace lindrel::editor {
namespace {

void numberWithUnit(double x, int decimals, const char* unit, char* text) {
  char number[32] = "";
  formatNumber(x, decimals, number);
  std::snprintf(text, 256, "%s%s", number, unit);
}

}  // namespace

void formatLatencyMs(float milliseconds, char* text) {
  const double x = milliseconds;
  if (x < 0.0001) {
    std::strcpy(text, "0ms");
  } else if (x < 1.0) {
    numberWithUnit(x, 2, "ms", text);
  } else if (x < 10.0) {
    numberWithUnit(x, 1, "ms", text);
  } else if (x < 1000.0) {
    numberWithUnit(x, 0, "ms", text);
  } else {
    numberWithUnit(x * 0.001, 2, "s", text);
  }
}

void formatLatencySamples(float samples, char* text) {
  if (samples >= 1.0f) {
    // Truncating first keeps 64.7 at 64, where the format alone would round it to 65.
    std::snprintf(text, 256, "%.0fsmps", std::trunc(static_cast<double>(samples)));
  } else {
    std::strcpy(text, "0smps");
  }
}

}  // namespace lindrel::editor
