#pragma once

#include <cairo.h>

#include <array>

#include "canvas.h"

namespace lindrel::art {

// The three vertical spans of the display, legend frame 0 to 2.
constexpr std::array<double, 3> kScaleFactors{0.2, 0.5, 1.0};

// Rows of the horizontal grid, relative to the display's top: the quarters of the span, which
// fall on the same rows for all three scales.
std::array<int, 9> gridRows();

// The grid, its frame and the frequency labels, in window coordinates.
void drawResponseBackground(cairo_t* cr);

enum class LegendSide { left, right };
// One legend frame in its own coordinates: the dB values of one scale beside the display's rows.
void drawLegend(cairo_t* cr, LegendSide side, int width, int scaleIndex);

}  // namespace lindrel::art
