/*
 * Paints the About panel with cairo, back to front: gradient, grid, sample curve, text and finally
 * the border, so later steps cover earlier ones. The response curve is computed from a fixed
 * formula, not from any equaliser state. The context's source, line width, join and cap are
 * changed and not restored.
 */
#include "about_art.h"

#include <cmath>

#include "canvas.h"
#include "palette.h"

namespace lindrel::art {

namespace {

// Takes t from 0 to 1 across the plot; gives about 9.8 at the left, -8.9 at the centre and 11.5 at
// the right, inside the ±14 that drawAbout scales to.
double curveAt(double t)
{
    // A gentle made-up response: a low shelf lift, a mid dip and a high lift.
    return 10.0 / (1 + std::exp((t - 0.18) * 22)) - 9.0 * std::exp(-std::pow((t - 0.5) / 0.11, 2)) +
           12.0 / (1 + std::exp(-(t - 0.82) * 18));
}

}  // namespace

void drawAbout(cairo_t* cr)
{
    cairo_pattern_t* back = cairo_pattern_create_linear(0, 0, 0, kAboutHeight);
    cairo_pattern_add_color_stop_rgb(back, 0, 58 / 255.0, 60 / 255.0, 68 / 255.0);
    cairo_pattern_add_color_stop_rgb(back, 1, 30 / 255.0, 31 / 255.0, 36 / 255.0);
    cairo_set_source(cr, back);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so ours is dropped here.
    cairo_pattern_destroy(back);

    // Faint grid on the right, with the curve through it.
    const double gx = 244, gy = 16, gw = 140, gh = 70;
    for (int i = 0; i <= 6; ++i) {
        setColour(cr, {255, 255, 255}, i % 3 == 0 ? 0.10 : 0.05);
        cairo_rectangle(cr, gx + i * gw / 6.0, gy, 1, gh);
        cairo_fill(cr);
    }
    for (int i = 0; i <= 4; ++i) {
        // The brighter line, at y = 51, is the curve's zero level.
        setColour(cr, {255, 255, 255}, i == 2 ? 0.14 : 0.05);
        cairo_rectangle(cr, gx, gy + i * gh / 4.0, gw, 1);
        cairo_fill(cr);
    }
    cairo_pattern_t* bands = bandGradient(gx, gx + gw);
    cairo_set_line_width(cr, 2.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // 141 points over 140 units: one per unit of width.
    for (int i = 0; i <= 140; ++i) {
        const double t = i / 140.0;
        const double y = gy + gh / 2 - curveAt(t) * gh / 2 / 14.0;
        if (i == 0)
            cairo_move_to(cr, gx + t * gw, y);
        else
            cairo_line_to(cr, gx + t * gw, y);
    }
    cairo_set_source(cr, bands);
    cairo_stroke(cr);
    cairo_pattern_destroy(bands);

    drawText(cr, "ORVIK LINDREL", 20, 44, {19.0, true, 2.0}, Align::left, kHeaderText);
    drawText(cr, "Seven-band parametric equaliser", 21, 62, {10.0, false, 0.3}, Align::left, kHeaderMuted);
    drawText(cr, "Version 1.0", 21, 78, {10.0, false, 0.3}, Align::left, kHeaderMuted);

    setColour(cr, {255, 255, 255}, 0.10);
    cairo_rectangle(cr, 20, 96, 360, 1);
    cairo_fill(cr);
    drawText(cr, "HALVARD AUDIO", 21, 113, {9.0, true, 1.6}, Align::left, kHeaderText);
    drawText(cr, "click to close", 380, 113, {8.0, false, 0.3}, Align::right, {120, 121, 128});

    setColour(cr, {12, 12, 14});
    cairo_set_line_width(cr, 1);
    // Half-unit offsets centre the 1-wide stroke on the outermost pixels, keeping it sharp and
    // unclipped at scale 1.
    cairo_rectangle(cr, 0.5, 0.5, kAboutWidth - 1, kAboutHeight - 1);
    cairo_stroke(cr);
}

}  // namespace lindrel::art
