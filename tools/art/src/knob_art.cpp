/*
 * Draws a rotary knob and renders its sweep as a vertical strip of frames. renderKnobStrip copies
 * the panel area into each frame and calls drawKnob with a position from 0 to 1. knobPoint turns
 * such a position into frame coordinates for both the scale dots and the pointer, so the two line
 * up. Dimensions derive from the look's size, with separate proportions above 40 pixels.
 */
#include "knob_art.h"

#include <algorithm>
#include <cmath>

namespace lindrel::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gives 11.025 for size 35 and 18.7 for size 55.
double capRadius(const KnobLook& look) { return look.size > 40 ? look.size * 0.34 : look.size * 0.315; }

Rgb brighter(Rgb c, double t) { return mix(c, {255, 255, 255}, t); }

}  // namespace

// Position 0 gives -135 degrees, 0.5 gives 0 and 1 gives +135, returned in radians.
double knobAngle(double position) { return (position - 0.5) * kKnobSweepDegrees * kPi / 180.0; }

// The inset keeps the dots inside the frame: size 35 gives 15.3, and the largest dot there, of
// radius 1.15, reaches 16.45 of the 17.5 available.
double knobTickRadius(const KnobLook& look) { return look.size * 0.5 - (look.size > 40 ? 3.2 : 2.2); }

void knobPoint(const KnobLook& look, double position, double radius, double& x, double& y)
{
    const double a = knobAngle(position);
    // Sine goes with x and negated cosine with y because the angle starts at 12 o'clock and y
    // grows downwards.
    x = look.size * 0.5 + radius * std::sin(a);
    y = look.size * 0.5 - radius * std::cos(a);
}

void drawKnob(cairo_t* cr, const KnobLook& look, double position)
{
    const double c = look.size * 0.5;
    const double r = capRadius(look);

    // Scale dots, larger at the ends and the middle.
    for (int i = 0; i < look.ticks; ++i) {
        // The division needs at least two ticks. With 11, the larger dots are numbers 0, 5 and 10;
        // an even count has no middle dot.
        const double p = static_cast<double>(i) / (look.ticks - 1);
        const bool major = i == 0 || i == look.ticks - 1 || 2 * i == look.ticks - 1;
        double x = 0, y = 0;
        knobPoint(look, p, knobTickRadius(look), x, y);
        setColour(cr, major ? kCaption : kTick);
        const double dot = look.size > 40 ? 1.25 : 1.0;
        cairo_arc(cr, x, y, (major ? 1.15 : 0.8) * dot, 0, 2 * kPi);
        cairo_fill(cr);
    }

    // Soft shadow under the cap.
    cairo_pattern_t* shadow = cairo_pattern_create_radial(c, c + 1.2, r - 1, c, c + 1.2, r + 2.2);
    cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.45);
    cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shadow);
    cairo_arc(cr, c, c + 1.2, r + 2.2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(shadow);

    // Cap: a lit skirt and a slightly darker, flat top face.
    cairo_pattern_t* skirt = cairo_pattern_create_linear(0, c - r, 0, c + r);
    cairo_pattern_add_color_stop_rgb(skirt, 0, 112 / 255.0, 114 / 255.0, 122 / 255.0);
    cairo_pattern_add_color_stop_rgb(skirt, 1, 30 / 255.0, 31 / 255.0, 36 / 255.0);
    cairo_set_source(cr, skirt);
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(skirt);

    // Leaves a rim of the skirt showing: 1.75 pixels at size 35, for a face radius of 9.275.
    const double face = r - std::max(1.6, look.size * 0.05);
    cairo_pattern_t* top = cairo_pattern_create_linear(0, c - face, 0, c + face);
    cairo_pattern_add_color_stop_rgb(top, 0, 70 / 255.0, 72 / 255.0, 80 / 255.0);
    cairo_pattern_add_color_stop_rgb(top, 1, 50 / 255.0, 52 / 255.0, 58 / 255.0);
    cairo_set_source(cr, top);
    cairo_arc(cr, c, c, face, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(top);

    setColour(cr, kKeyOutline, 0.9);
    cairo_set_line_width(cr, 0.8);
    cairo_arc(cr, c, c, r - 0.4, 0, 2 * kPi);
    cairo_stroke(cr);

    // Pointer: a bright line from near the centre to the edge of the face.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    knobPoint(look, position, r * (look.size > 40 ? 0.4 : 0.28), x0, y0);
    knobPoint(look, position, face - 0.6, x1, y1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, {16, 16, 18}, 0.6);
    const double pointerWidth = look.size > 40 ? 3.0 : look.size * 0.075;
    // The wider dark stroke goes first, so that half a pixel of it stays visible on each side of
    // the bright one.
    cairo_set_line_width(cr, pointerWidth + 1.0);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    setColour(cr, brighter(look.pointer, 0.25));
    cairo_set_line_width(cr, pointerWidth);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

Surface renderKnobStrip(cairo_surface_t* background, Rect at, const KnobLook& look, int frames)
{
    Surface strip = makeSurface(look.size, look.size * frames);
    Context cr = makeContext(strip);
    for (int k = 0; k < frames; ++k) {
        const double y = static_cast<double>(k) * look.size;
        paintCrop(cr.get(), background, at, 0, y);
        cairo_save(cr.get());
        cairo_rectangle(cr.get(), 0, y, look.size, look.size);
        cairo_clip(cr.get());
        cairo_translate(cr.get(), 0, y);
        // Needs at least two frames. Dividing by frames - 1 makes the last frame land exactly on
        // 1; with 51 frames, frame 25 is the middle position, 0.5.
        drawKnob(cr.get(), look, static_cast<double>(k) / (frames - 1));
        cairo_restore(cr.get());
    }
    return strip;
}

}  // namespace lindrel::art
