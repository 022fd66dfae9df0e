// Where a response curve entry lands in the response display: a pixel row from the display's top.
#pragma once

namespace lindrel::editor {

inline constexpr int kResponseRowLimit = 10;  // rows may run this far past either edge

// magnitude is linear (1.0 = 0 dB) and above 0; scale is the Scale factor (0.2, 0.5 or 1.0),
// for which +24 x scale dB reaches row 0.
int responseRow(double magnitude, int height, float scale);

// Rows of the first `width` entries; entries of 0 or below get a row too but are never drawn.
void responseRows(const double* curve, int width, int height, float scale, int* rows);

}  // namespace lindrel::editor
