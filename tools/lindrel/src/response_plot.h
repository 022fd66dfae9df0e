#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace lindrel::tool {

struct ResponseCurve {
  std::string label;
  std::vector<double> decibels;  // one per frequency of the plot
  double red = 0.0, green = 0.0, blue = 0.0;
};

// Axis limits in dB: whole steps around the curves, never narrower than -12 to +12 dB and never
// deeper than 120 dB below the top.
struct DecibelAxis {
  double bottom = -12.0;
  double top = 12.0;
  double step = 6.0;
};
DecibelAxis chooseDecibelAxis(const std::vector<ResponseCurve>& curves);

// Draws the curves as a PNG: 10 Hz to 22 kHz on a log axis, dB upward, with grid, tick labels,
// axis titles, a title and, for more than one curve, a legend. The file replaces `pngPath`
// only once it is complete. Throws ToolError when it cannot be written.
void drawResponsePlot(const std::string& pngPath, const std::string& title, const std::vector<double>& frequencies,
                      const std::vector<ResponseCurve>& curves);

// Writes a cairo image as a PNG file by the tool's rules for outputs (see PendingFile). Throws
// ToolError when it cannot be written.
void writeSurfacePng(cairo_surface_t* surface, const std::string& pngPath);

// The same data as CSV: a header row, then the frequency and each curve's dB value per row.
void writeResponseCsv(const std::string& csvPath, const std::vector<double>& frequencies,
                      const std::vector<ResponseCurve>& curves);

constexpr double kPlotLowHz = 10.0;
constexpr double kPlotHighHz = 22000.0;

}  // namespace lindrel::tool
