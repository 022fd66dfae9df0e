#pragma once

#include <cairo.h>

#include "canvas.h"

namespace lindrel::art {

// A knob of the strip: its pointer sweeps 270 degrees, from 135 degrees left of the top at the
// minimum (frame 0) to 135 degrees right of it at the maximum (frame 50).
struct KnobLook {
    int size = 35;      // frame width and height
    int ticks = 11;     // scale dots around the cap, ends included
    Rgb pointer{240, 240, 236};
};

constexpr double kKnobSweepDegrees = 270.0;

// Angle from 12 o'clock, clockwise, in radians, for a position 0..1 along the sweep.
double knobAngle(double position);
double knobTickRadius(const KnobLook& look);
// Point at the given radius and sweep position, relative to the frame's top-left corner.
void knobPoint(const KnobLook& look, double position, double radius, double& x, double& y);

void drawKnob(cairo_t* cr, const KnobLook& look, double position);

// 51 frames stacked vertically, each the knob over the background found under `at`.
Surface renderKnobStrip(cairo_surface_t* background, Rect at, const KnobLook& look, int frames);

}  // namespace lindrel::art
