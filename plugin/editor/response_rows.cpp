/*
 * Converts linear magnitudes to decibels and then to pixel rows, with 0 dB at half the height.
 */
#include "response_rows.h"

#include <algorithm>
#include <cmath>

namespace lindrel::editor {

// With height 100 and scale 1, a magnitude of 2 is 6.02 dB, the offset 12.54 truncates to 12 and
// the row is 38.
int responseRow(double magnitude, int height, float scale) {
  const double level = 20.0 * std::log10(magnitude);
  const double span = static_cast<double>(24.0f * scale);
  // Limited before the conversion so that no magnitude can overflow the integer.
  const double offset = std::clamp(std::trunc(height * level / span * 0.5), -1e6, 1e6);
  const int row = height / 2 - static_cast<int>(offset);
  return std::clamp(row, -kResponseRowLimit, height + kResponseRowLimit);
}

void responseRows(const double* curve, int width, int height, float scale, int* rows) {
  for (int i = 0; i < width; ++i) {
    rows[i] = curve[i] > 0.0 ? responseRow(curve[i], height, scale) : height / 2;
  }
}

}  // namespace lindrel::editor
