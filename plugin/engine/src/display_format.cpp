/*
 * Turns parameter values into short display strings in a caller's buffer. The frequency and
 * decibel formatters choose a unit and a precision, let formatNumber write the number, then append
 * the unit. formatNumber cuts surplus digits instead of rounding them, so it depends on
 * roundForDisplay having nudged the value first. No length is passed in, so the buffer has to hold
 * number, suffix and terminator.
 */
#include "engine/display_format.h"

#include <cmath>
#include <cstring>

namespace lindrel {
namespace {

constexpr int kBudget = 8;

// Squares the base once per bit of n: for 3 it multiplies 0.1 by 0.01.
double tenthPower(int n) {
  double result = 1.0;
  double base = 0.1;
  for (unsigned e = static_cast<unsigned>(n); e != 0; e >>= 1) {
    if (e & 1u) result *= base;
    base *= base;
  }
  return result;
}

double tenPower(int n) {
  long long p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return static_cast<double>(p);
}

void appendSuffix(char* text, const char* suffix) { std::strcat(text, suffix); }

}  // namespace

void formatOnOff(double x, char* text) { std::strcpy(text, x >= 0.5 ? "On   " : "Off  "); }

void formatLimSatMode(double mode, char* text) {
  static const char* const kModeNames[] = {"Thru", "VintLim", "LimSoft", "LimHard",
                                           "DynSoft", "DynHard", "SatSoft", "SatHard"};
  // Truncating first lets 7.9 select entry 7; NaN fails both comparisons and gives the dashes.
  const double m = std::trunc(mode);
  std::strcpy(text, m >= 0.0 && m <= 7.0 ? kModeNames[static_cast<int>(m)] : "---");
}

// The result is meant to be cut, not printed in full: 2.678 at two decimals scales to 267.8, is
// raised to 268.8 and returns as about 2.688, which cuts to 2.68.
double roundForDisplay(double x, int decimals) {
  const double s = x * tenPower(decimals);
  const double r = s - std::trunc(s);
  if (r >= 0.49999) return (s + 1.0) * tenthPower(decimals);
  if (r <= -0.49999) return (s - 1.0) * tenthPower(decimals);
  return x;
}

void formatNumber(double x, int decimals, char* text) {
  const double v = roundForDisplay(x, decimals);
  const bool negative = v < 0.0;
  const double magnitude = std::fabs(v);
  // The negated test also catches NaN. Text is left untouched here, so callers that append a
  // suffix empty it first.
  if (!(magnitude <= (negative ? 9999999.0 : 99999999.0))) return;

  char out[kBudget + 2];
  int count = negative ? 1 : 0;
  char digits[kBudget];
  int digitCount = 0;
  auto whole = static_cast<long long>(std::floor(magnitude));
  do {
    digits[digitCount++] = static_cast<char>('0' + whole % 10);
    whole /= 10;
    ++count;
  } while (whole != 0 && count < kBudget);

  int length = 0;
  if (negative) out[length++] = '-';
  while (digitCount > 0) out[length++] = digits[--digitCount];
  out[length++] = '.';
  ++count;
  const int pointAt = length - 1;
  if (count < kBudget) {
    // Sign, whole digits and point share the budget: -12.5 uses four characters, leaving four
    // places, filled from the last one backwards.
    const int places = kBudget - count;
    double running = (magnitude - std::floor(magnitude)) * tenPower(places);
    for (int i = places - 1; i >= 0; --i) {
      if (running <= 0.0) {
        out[length + i] = '0';
      } else {
        out[length + i] = static_cast<char>('0' + static_cast<int>(std::trunc(std::fmod(running, 10.0))));
        running *= 0.1;
      }
    }
    length += places;
  }
  out[length] = '\0';
  if (decimals <= 0) {
    out[pointAt] = '\0';
  } else if (length - 1 - pointAt >= decimals) {
    out[pointAt + 1 + decimals] = '\0';
  }
  std::strcpy(text, out);
}

void formatFrequency(double hz, char* text) {
  text[0] = '\0';
  if (hz < 0.2) {
    formatNumber(hz, 3, text);
    appendSuffix(text, "Hz");
  } else if (hz < 1.0) {
    formatNumber(hz, 2, text);
    appendSuffix(text, "Hz");
  } else if (hz < 10.0) {
    formatNumber(hz, 1, text);
    appendSuffix(text, "Hz");
  } else if (hz < 1000.0) {
    formatNumber(hz, 0, text);
    appendSuffix(text, "Hz");
  } else if (hz < 10000.0) {
    formatNumber(hz * 0.001, 2, text);
    appendSuffix(text, "kHz");
  } else {
    formatNumber(hz * 0.001, 1, text);
    appendSuffix(text, "kHz");
  }
}

void formatDecibels(double factor, int decimals, char* text) {
  // Keeps log2 to positive factors; a factor of 2 reads 6.00dB.
  if (factor <= 0.0) {
    std::strcpy(text, "-oodB");
    return;
  }
  text[0] = '\0';
  formatNumber(6.0 * std::log2(factor), decimals, text);
  appendSuffix(text, "dB");
}

}  // namespace lindrel
