#pragma once

#include <cairo.h>

#include <functional>

#include "canvas.h"

namespace lindrel::art {

// Draws one frame in local coordinates (0, 0) .. (width, height).
using FramePainter = std::function<void(cairo_t* cr, int frame)>;

// Frames stacked vertically; each starts as the background under `at`, so that the editor can
// draw any frame straight over the window background.
Surface renderFrames(cairo_surface_t* background, Rect at, int width, int frameHeight, int frames,
                     const FramePainter& paint);

// A dark key, raised or pressed, with its top-left corner at (x, y).
void drawKey(cairo_t* cr, double x, double y, double w, double h, bool pressed);

enum class ButtonGlyph { power, fat, left, right };

void drawToggleButton(cairo_t* cr, Rect local, ButtonGlyph glyph, bool on);
void drawBandSwitch(cairo_t* cr, Rect local, Rgb bandColour, bool on);
void drawSlopeButton(cairo_t* cr, Rect local, bool steep);
void drawResetButton(cairo_t* cr, Rect local, bool pressed);
// frame 0: left arrow pressed, 1: at rest, 2: right arrow pressed.
void drawModeRocker(cairo_t* cr, Rect local, int frame);
// The eight position lights with light `lit` on; drawn in the 45 x 5 pixels the editor shows.
void drawModeLights(cairo_t* cr, int lit);
// frame 0: clipping now, 1: clipped earlier, 2: off; drawn in the 10 x 10 pixels the editor shows.
void drawClipLight(cairo_t* cr, int frame);

}  // namespace lindrel::art
