#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "geometry.h"
#include "palette.h"

namespace lindrel::art {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

Surface makeSurface(int width, int height);
Context makeContext(const Surface& surface);

void setColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void fillRect(cairo_t* cr, Rect r, Rgb c);
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
// A 1-pixel line along whole pixels, from (x0, y0) to (x1, y1) inclusive, horizontal or vertical.
void pixelLine(cairo_t* cr, int x0, int y0, int x1, int y1, Rgb c);

// A horizontal gradient through the band colours, low to high, from x0 to x1; the caller destroys it.
cairo_pattern_t* bandGradient(double x0, double x1);

// Copies the part of source under rect to (x, y) of the target context.
void paintCrop(cairo_t* cr, cairo_surface_t* source, Rect rect, double x, double y);

enum class Align { left, centre, right };

struct Font {
    double size = 7.0;
    bool bold = false;
    double tracking = 0.0;  // extra advance after each character, in pixels
};

double textWidth(cairo_t* cr, const std::string& text, const Font& font);
// Draws text with its baseline at y; x is the left edge, centre or right edge by align.
void drawText(cairo_t* cr, const std::string& text, double x, double baseline, const Font& font, Align align, Rgb c);

}  // namespace lindrel::art
