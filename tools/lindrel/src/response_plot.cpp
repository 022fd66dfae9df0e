/*
 * Draws decibel curves over a logarithmic frequency axis with cairo, and writes them as PNG or as
 * CSV. drawResponsePlot measures the legend first, since that sets the image width, then picks the
 * decibel axis and paints grid, curves, legend and title in that order. A Frame holds the plot
 * rectangle and the axis, and turns hertz and decibels into pixels for the drawing helpers. Both
 * formats go through a PendingFile that is committed last.
 */
#include "response_plot.h"

#include <algorithm>
#include <cairo.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "output_path.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr double kLeft = 80, kRight = 30, kTop = 50, kBottom = 70;
// A legend sits right of the plot area: a gap, a line sample, its label and a margin.
constexpr double kLegendGap = 20, kLegendLine = 25, kLegendMargin = 20;
constexpr const char* kFont = "Liberation Sans";

// Maps values to pixels. The plot area spans x 80 to 970 and y 50 to 530, so 10 Hz falls on x 80,
// 22 kHz on 970 and 1 kHz on about 613. Cairo's y grows downward, hence the subtraction from y1:
// on an axis from -12 to 12 dB, 0 dB lies at y 290.
struct Frame {
  double x0 = kLeft, x1 = kWidth - kRight, y0 = kTop, y1 = kHeight - kBottom;
  DecibelAxis axis;
  double x(double hz) const {
    return x0 + (x1 - x0) * std::log(hz / kPlotLowHz) / std::log(kPlotHighHz / kPlotLowHz);
  }
  double y(double db) const { return y1 - (y1 - y0) * (db - axis.bottom) / (axis.top - axis.bottom); }
};

std::string frequencyLabel(double hz) {
  char text[16];
  if (hz >= 1000.0) {
    std::snprintf(text, sizeof text, "%gk", hz / 1000.0);
  } else {
    std::snprintf(text, sizeof text, "%g", hz);
  }
  return text;
}

// alignX and alignY say which part of the text's ink box lands on (x, y): 0 is its left or top
// edge, 0.5 its middle, 1 its right or bottom edge. The bearings are subtracted because cairo
// places text by its baseline origin, not by that box.
void showText(cairo_t* cr, const std::string& text, double x, double y, double alignX, double alignY) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  cairo_move_to(cr, x - extents.width * alignX - extents.x_bearing, y - extents.height * alignY - extents.y_bearing);
  cairo_show_text(cr, text.c_str());
}

void drawGrid(cairo_t* cr, const Frame& f) {
  cairo_set_line_width(cr, 1.0);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  for (double decade = 10.0; decade <= kPlotHighHz; decade *= 10.0) {
    for (int multiple = 1; multiple <= 9; ++multiple) {
      const double hz = decade * multiple;
      if (hz < kPlotLowHz || hz > kPlotHighHz) continue;
      const bool major = multiple == 1;
      const double gray = major ? 0.72 : 0.88;
      cairo_set_source_rgb(cr, gray, gray, gray);
      // The half pixel centres a one-pixel line on a pixel column; on a whole coordinate it would
      // blur over two.
      cairo_move_to(cr, std::round(f.x(hz)) + 0.5, f.y0);
      cairo_line_to(cr, std::round(f.x(hz)) + 0.5, f.y1);
      cairo_stroke(cr);
      if (multiple == 1 || multiple == 2 || multiple == 5) {
        cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
        showText(cr, frequencyLabel(hz), f.x(hz), f.y1 + 8, 0.5, 0.0);
      }
    }
  }
  for (double db = f.axis.bottom; db <= f.axis.top + 1e-9; db += f.axis.step) {
    // The axis limits are whole multiples of the step, so the running sum hits 0.0 exactly and the
    // 0 dB line gets its darker gray.
    const double gray = db == 0.0 ? 0.45 : 0.8;
    cairo_set_source_rgb(cr, gray, gray, gray);
    cairo_move_to(cr, f.x0, std::round(f.y(db)) + 0.5);
    cairo_line_to(cr, f.x1, std::round(f.y(db)) + 0.5);
    cairo_stroke(cr);
    char label[16];
    std::snprintf(label, sizeof label, db > 0.0 ? "+%g" : "%g", db);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    showText(cr, label, f.x0 - 8, f.y(db), 1.0, 0.5);
  }
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.35);
  cairo_rectangle(cr, f.x0 + 0.5, f.y0 + 0.5, f.x1 - f.x0, f.y1 - f.y0);
  cairo_stroke(cr);

  cairo_set_font_size(cr, 14);
  showText(cr, "Frequency (Hz)", (f.x0 + f.x1) / 2, kHeight - 22, 0.5, 1.0);
  cairo_save(cr);
  cairo_translate(cr, 22, (f.y0 + f.y1) / 2);
  cairo_rotate(cr, -M_PI / 2);
  showText(cr, "Magnitude (dB)", 0, 0, 0.5, 0.5);
  cairo_restore(cr);
}

void drawCurves(cairo_t* cr, const Frame& f, const std::vector<double>& frequencies,
                const std::vector<ResponseCurve>& curves) {
  cairo_save(cr);
  cairo_rectangle(cr, f.x0, f.y0, f.x1 - f.x0, f.y1 - f.y0);
  cairo_clip(cr);
  cairo_set_line_width(cr, 2.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const auto& curve : curves) {
    cairo_set_source_rgb(cr, curve.red, curve.green, curve.blue);
    bool started = false;
    for (size_t i = 0; i < frequencies.size() && i < curve.decibels.size(); ++i) {
      if (frequencies[i] < kPlotLowHz || frequencies[i] > kPlotHighHz) continue;
      // Keep far-off values near the frame so the clipped line keeps its direction.
      const double db = std::clamp(curve.decibels[i], f.axis.bottom - 40.0, f.axis.top + 40.0);
      if (started) {
        cairo_line_to(cr, f.x(frequencies[i]), f.y(db));
      } else {
        cairo_move_to(cr, f.x(frequencies[i]), f.y(db));
        started = true;
      }
    }
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// The widest label of a legend, in the legend's font; 0 when there is no legend.
double legendLabelWidth(const std::vector<ResponseCurve>& curves) {
  if (curves.size() < 2) return 0.0;
  // Measuring text takes a context, but the real surface cannot be made until its width is known.
  // Font and size must match drawLegend, or the reserved width would not fit the labels.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  double width = 0.0;
  for (const auto& curve : curves) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, curve.label.c_str(), &extents);
    width = std::max(width, extents.x_advance);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return width;
}

// Beside the plot area, right of it, so that it never hides a curve.
void drawLegend(cairo_t* cr, const Frame& f, const std::vector<ResponseCurve>& curves) {
  if (curves.size() < 2) return;
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  const double left = f.x1 + kLegendGap;
  double y = f.y0 + 8;
  for (const auto& curve : curves) {
    cairo_set_source_rgb(cr, curve.red, curve.green, curve.blue);
    cairo_set_line_width(cr, 3.0);
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, left + kLegendLine, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.2);
    showText(cr, curve.label, left + kLegendLine + 7, y, 0.0, 0.5);
    y += 20;
  }
}

// cairo calls this for each piece of the PNG, with closure pointing at the descriptor. A write may
// take only part of the bytes, so the loop goes on with the rest.
cairo_status_t writeToDescriptor(void* closure, const unsigned char* data, unsigned int length) {
  const int descriptor = *static_cast<int*>(closure);
  while (length > 0) {
    const ssize_t n = ::write(descriptor, data, length);
    if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

DecibelAxis chooseDecibelAxis(const std::vector<ResponseCurve>& curves) {
  // Both start at 0, so the range includes 0 dB even when all curves lie below it. Infinities and
  // NaN are left out, as they would give no usable limits.
  double low = 0.0, high = 0.0;
  for (const auto& curve : curves) {
    for (const double db : curve.decibels) {
      if (!std::isfinite(db)) continue;
      low = std::min(low, db);
      high = std::max(high, db);
    }
  }
  DecibelAxis axis;
  axis.step = (high - low) <= 54.0 ? 6.0 : (high - low) <= 108.0 ? 12.0 : 24.0;
  // Curves from -30 to 3 dB span 33, so the step is 6: the top comes to 6 and is raised to 12, and
  // the bottom is floor(-31 / 6) * 6 = -36. The extra 1 dB keeps a peak off the frame.
  axis.top = std::max(12.0, std::ceil((high + 1.0) / axis.step) * axis.step);
  axis.bottom = std::min(-12.0, std::floor((low - 1.0) / axis.step) * axis.step);
  // Each possible step divides 120, so a cut bottom still falls on a grid line: for -150 to 0 dB
  // the step is 24, the top 24, and the bottom moves from -168 to -96.
  axis.bottom = std::max(axis.bottom, axis.top - 120.0);
  return axis;
}

void drawResponsePlot(const std::string& pngPath, const std::string& title, const std::vector<double>& frequencies,
                      const std::vector<ResponseCurve>& curves) {
  const double legend = legendLabelWidth(curves);
  // The plot area keeps its size and the image grows to the right. A label 30 wide adds 20 + 25 +
  // 7 + 30 + 20 - 30 = 72 pixels, the right margin being already part of kWidth.
  const int width = legend > 0.0 ? kWidth + static_cast<int>(std::ceil(kLegendGap + kLegendLine + 7 + legend + kLegendMargin - kRight))
                                 : kWidth;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  Frame frame;
  frame.axis = chooseDecibelAxis(curves);
  drawGrid(cr, frame);
  drawCurves(cr, frame, frequencies, curves);
  drawLegend(cr, frame, curves);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.15);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 17);
  showText(cr, title, (frame.x0 + frame.x1) / 2.0, 18, 0.5, 0.0);
  cairo_destroy(cr);

  try {
    writeSurfacePng(surface, pngPath);
  } catch (...) {
    cairo_surface_destroy(surface);
    throw;
  }
  cairo_surface_destroy(surface);
}

void writeSurfacePng(cairo_surface_t* surface, const std::string& pngPath) {
  PendingFile pending(pngPath);
  int descriptor = pending.descriptor();
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, writeToDescriptor, &descriptor);
  if (status != CAIRO_STATUS_SUCCESS) throw ToolError("cannot write " + pngPath + ": " + cairo_status_to_string(status));
  pending.commit();
}

void writeResponseCsv(const std::string& csvPath, const std::vector<double>& frequencies,
                      const std::vector<ResponseCurve>& curves) {
  PendingFile pending(csvPath);
  std::FILE* file = fdopen(pending.descriptor(), "w");
  if (file == nullptr) throw ToolError("cannot write " + csvPath + ": " + std::strerror(errno));
  // From here the stream owns the descriptor and fclose closes it, so pending must not close it as
  // well.
  pending.releaseDescriptor();
  std::fprintf(file, "frequency_hz");
  for (const auto& curve : curves) std::fprintf(file, ",%s_db", curve.label.c_str());
  std::fprintf(file, "\n");
  for (size_t i = 0; i < frequencies.size(); ++i) {
    std::fprintf(file, "%.3f", frequencies[i]);
    for (const auto& curve : curves) std::fprintf(file, ",%.4f", i < curve.decibels.size() ? curve.decibels[i] : 0.0);
    std::fprintf(file, "\n");
  }
  // The error flag is read first because the stream is gone after fclose, which flushes the last
  // buffered bytes and can itself fail.
  const bool failed = std::ferror(file) != 0;
  if (std::fclose(file) != 0 || failed) throw ToolError("cannot write " + csvPath);
  pending.commit();
}

}  // namespace lindrel::tool
