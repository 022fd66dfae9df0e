/*
 * Paints the window's keys and lights and stacks the states of a control into a vertical strip.
 * renderFrames puts the background into each frame, clips and shifts the context to that frame's
 * corner and calls a painter, which can therefore draw as though its frame started at (0, 0). The
 * button painters share drawKey for the body and add a glyph, label or light on top. Painters may
 * change colour, line width and cap freely, because renderFrames restores the context after each
 * call.
 */
#include "control_art.h"

#include <cmath>

namespace lindrel::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The colour fades to alpha 0 at the radius, so the disc has no hard edge. This replaces the
// context's source, so callers draw the glow first and set their own colour afterwards.
void glow(cairo_t* cr, double x, double y, double radius, Rgb c, double alpha)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r / 255.0, c.g / 255.0, c.b / 255.0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

Rgb glyphColour(bool on) { return on ? kLit : kKeyGlyph; }

void drawPowerGlyph(cairo_t* cr, double cx, double cy, Rgb c)
{
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, c);
    // Leaves a gap of 1.5 radians centred on the top, about 43 degrees to each side, for the
    // upright stroke to pass through.
    cairo_arc(cr, cx, cy + 0.5, 4.2, -kPi / 2 + 0.75, -kPi / 2 - 0.75 + 2 * kPi);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, cy - 4.6);
    cairo_line_to(cr, cx, cy - 0.2);
    cairo_stroke(cr);
}

void drawLedBar(cairo_t* cr, double cx, double cy, double w, double h, Rgb lit, bool on)
{
    if (on) glow(cr, cx, cy, w * 0.75, lit, 0.55);
    roundedRectPath(cr, cx - w / 2, cy - h / 2, w, h, h / 2);
    setColour(cr, on ? mix(lit, {255, 255, 255}, 0.35) : kLedOff);
    cairo_fill_preserve(cr);
    setColour(cr, {10, 10, 12}, on ? 0.25 : 0.6);
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
}

void drawTriangle(cairo_t* cr, double cx, double cy, double size, bool pointsLeft, Rgb c)
{
    // Mirrors the shape horizontally. At size 7 and pointing right, the tip is at cx + 3.85 and
    // the base at cx - 3.15, reaching 4.2 above and below cy.
    const double d = pointsLeft ? -1.0 : 1.0;
    cairo_move_to(cr, cx + d * size * 0.55, cy);
    cairo_line_to(cr, cx - d * size * 0.45, cy - size * 0.6);
    cairo_line_to(cr, cx - d * size * 0.45, cy + size * 0.6);
    cairo_close_path(cr);
    setColour(cr, c);
    cairo_fill(cr);
}

}  // namespace

Surface renderFrames(cairo_surface_t* background, Rect at, int width, int frameHeight, int frames,
                     const FramePainter& paint)
{
    Surface strip = makeSurface(width, frameHeight * frames);
    Context cr = makeContext(strip);
    for (int k = 0; k < frames; ++k) {
        const double y = static_cast<double>(k) * frameHeight;
        // Must come before the shift, because paintCrop is given strip coordinates here. With
        // frames 22 high, frame 2 starts at y = 44.
        paintCrop(cr.get(), background, at, 0, y);
        cairo_save(cr.get());
        cairo_rectangle(cr.get(), 0, y, width, frameHeight);
        cairo_clip(cr.get());
        cairo_translate(cr.get(), 0, y);
        paint(cr.get(), k);
        // Without this the next frame's clip would be intersected with the current one, leaving
        // nothing to draw on, and the shifts would add up.
        cairo_restore(cr.get());
    }
    return strip;
}

void drawKey(cairo_t* cr, double x, double y, double w, double h, bool pressed)
{
    const double radius = 2.5;
    // Shadow on the panel below the key.
    roundedRectPath(cr, x, y + (pressed ? 0.5 : 1.0), w, h, radius);
    setColour(cr, {0, 0, 0}, pressed ? 0.18 : 0.32);
    cairo_fill(cr);

    const double top = pressed ? y + 0.5 : y;
    // The half-pixel inset makes the 1-pixel outline cover whole pixel columns at the sides: with
    // x = 0 and w = 28 it is centred on 0.5 and 27.5. A pressed face sits half a pixel lower while
    // its shadow sits half a pixel higher, so the key looks closer to the panel.
    roundedRectPath(cr, x + 0.5, top + 0.5, w - 1, h - 1.5, radius);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, top, 0, top + h);
    const Rgb upper = pressed ? mix(kKeyTop, kKeyBottom, 0.55) : kKeyTop;
    const Rgb lower = pressed ? mix(kKeyBottom, {0, 0, 0}, 0.1) : kKeyBottom;
    cairo_pattern_add_color_stop_rgb(face, 0, upper.r / 255.0, upper.g / 255.0, upper.b / 255.0);
    cairo_pattern_add_color_stop_rgb(face, 1, lower.r / 255.0, lower.g / 255.0, lower.b / 255.0);
    cairo_set_source(cr, face);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(face);
    setColour(cr, kKeyOutline);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);

    if (!pressed) {
        setColour(cr, {255, 255, 255}, 0.16);
        cairo_move_to(cr, x + radius + 0.5, top + 1.5);
        cairo_line_to(cr, x + w - radius - 0.5, top + 1.5);
        cairo_stroke(cr);
    }
}

void drawToggleButton(cairo_t* cr, Rect local, ButtonGlyph glyph, bool on)
{
    // The key is one row shorter than the frame to leave room for its shadow: 19 high and moved
    // down by 1, the shadow ends at y = 20, the frame's edge.
    drawKey(cr, local.left, local.top, local.width(), local.height() - 1, on);
    const double cx = local.centreX();
    // Follows the key's face, which sits half a pixel lower when pressed.
    const double cy = local.centreY() + (on ? 0.0 : -0.5);
    const Rgb c = glyphColour(on);
    if (on) glow(cr, cx, cy, 8.0, kLit, 0.22);
    const Font font{8.0, true, 0.0};
    switch (glyph) {
    case ButtonGlyph::power: drawPowerGlyph(cr, cx, cy, c); break;
    case ButtonGlyph::fat: drawText(cr, "2x", cx, cy + 3.0, font, Align::centre, c); break;
    case ButtonGlyph::left: drawText(cr, "L", cx, cy + 3.0, font, Align::centre, c); break;
    case ButtonGlyph::right: drawText(cr, "R", cx, cy + 3.0, font, Align::centre, c); break;
    }
}

void drawBandSwitch(cairo_t* cr, Rect local, Rgb bandColour, bool on)
{
    drawKey(cr, local.left, local.top, local.width(), local.height() - 1, on);
    drawLedBar(cr, local.centreX(), local.centreY() - (on ? 0.0 : 0.5), 12, 3.2, bandColour, on);
}

void drawSlopeButton(cairo_t* cr, Rect local, bool steep)
{
    // The key is drawn raised in both states; the number alone tells them apart.
    drawKey(cr, local.left, local.top, local.width(), local.height() - 1, false);
    const Font font{8.0, true, 0.0};
    drawText(cr, steep ? "24" : "12", local.centreX(), local.centreY() + 2.5, font, Align::centre, {222, 222, 216});
}

void drawResetButton(cairo_t* cr, Rect local, bool pressed)
{
    drawKey(cr, local.left, local.top, local.width(), local.height() - 1, pressed);
    const double cx = local.centreX();
    const double cy = local.centreY() + (pressed ? 0.0 : -0.5);
    const Rgb c = glyphColour(pressed);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.4);
    setColour(cr, c);
    const double r = 3.8;
    // Runs clockwise from -45 to 261 degrees, where 270 is the top. The 54-degree gap therefore
    // lies from just left of the top round to the upper right, where the arc's starting point
    // carries the arrow head.
    cairo_arc(cr, cx, cy, r, -kPi * 0.25, kPi * 1.45);
    cairo_stroke(cr);
    // Arrow head at the open end of the arc.
    const double ax = cx + r * std::cos(-kPi * 0.25);
    const double ay = cy + r * std::sin(-kPi * 0.25);
    cairo_move_to(cr, ax + 1.9, ay - 1.2);
    cairo_line_to(cr, ax - 0.6, ay - 2.6);
    cairo_line_to(cr, ax - 0.4, ay + 0.6);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void drawModeRocker(cairo_t* cr, Rect local, int frame)
{
    const double half = local.width() / 2.0;
    const double h = local.height() - 1;
    // Frame 1 matches neither test, so both halves are raised. At a width of 42 each half is 21
    // wide and the arrows are centred on 10.5 and 31.5.
    const bool leftDown = frame == 0;
    const bool rightDown = frame == 2;
    drawKey(cr, local.left, local.top, half, h, leftDown);
    drawKey(cr, local.left + half, local.top, half, h, rightDown);
    const double cy = local.top + h / 2.0;
    drawTriangle(cr, local.left + half / 2.0, cy + (leftDown ? 0.5 : 0.0), 7.0, true, glyphColour(leftDown));
    drawTriangle(cr, local.left + half * 1.5, cy + (rightDown ? 0.5 : 0.0), 7.0, false, glyphColour(rightDown));
}

void drawModeLights(cairo_t* cr, int lit)
{
    constexpr double kWidth = 45.0;
    constexpr double kHeight = 5.0;
    roundedRectPath(cr, 0, 0, kWidth, kHeight, 1.5);
    setColour(cr, {30, 31, 35});
    cairo_fill(cr);
    for (int k = 0; k < 8; ++k) {
        // Lights are 5.625 pixels apart, so the centres run from 2.8125 to 42.1875. A lit value
        // outside 0 to 7 leaves them all dark.
        const double cx = (k + 0.5) * kWidth / 8.0;
        if (k == lit) glow(cr, cx, kHeight / 2, 4.0, kLit, 0.5);
        roundedRectPath(cr, cx - 1.9, 1.4, 3.8, 2.2, 0.8);
        setColour(cr, k == lit ? mix(kLit, {255, 255, 255}, 0.3) : kLedOff);
        cairo_fill(cr);
    }
}

void drawClipLight(cairo_t* cr, int frame)
{
    const double c = 5.0;
    if (frame == 0) glow(cr, c, c, 5.5, kClipNow, 0.6);
    setColour(cr, {0, 0, 0}, 0.25);
    cairo_arc(cr, c, c + 0.5, 4.9, 0, 2 * kPi);
    cairo_fill(cr);
    setColour(cr, {26, 27, 31});
    cairo_arc(cr, c, c, 4.6, 0, 2 * kPi);
    cairo_fill(cr);
    const Rgb lens = frame == 0 ? kClipNow : frame == 1 ? kClipEarlier : kClipOff;
    // The inner circle lies up and left of the centre, which puts the bright spot of the lens
    // there.
    cairo_pattern_t* p = cairo_pattern_create_radial(c - 1.0, c - 1.2, 0.3, c, c, 3.7);
    const Rgb hot = mix(lens, {255, 255, 255}, frame == 0 ? 0.7 : 0.12);
    cairo_pattern_add_color_stop_rgb(p, 0, hot.r / 255.0, hot.g / 255.0, hot.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, lens.r / 255.0, lens.g / 255.0, lens.b / 255.0);
    cairo_set_source(cr, p);
    cairo_arc(cr, c, c, 3.6, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace lindrel::art
