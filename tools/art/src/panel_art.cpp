/*
 * Paints the fixed background of the editor window into a cairo context: header, about badge,
 * value fields, scale labels and captions. drawPanel fills the whole window first and then lays
 * the parts over it, so later calls cover earlier ones. Control positions come from layout.h,
 * which takes them from the editor's own layout, and label positions around knobs come from the
 * tick geometry in knob_art.h. The knobs and buttons themselves are not drawn here, only what
 * surrounds them.
 */
#include "panel_art.h"

#include <cmath>
#include <string>

#include "canvas.h"
#include "knob_art.h"
#include "layout.h"
#include "response_art.h"

namespace lindrel::art {

namespace {

// These place only the painted decoration: the header and its line, the grooves, and the bands'
// tabs and names. Controls take their positions from the layout, so changing a value here does not
// move them.
constexpr int kHeaderBottom = 40;
constexpr int kBandsTop = 164;
constexpr int kBottomTop = 356;

const Font kCaptionFont{7.0, true, 0.6};
const Font kScaleFont{7.0, false, 0.0};
const Font kBandFont{7.5, true, 0.7};

// A dark row directly above a light one reads as a cut in the panel. Both ends are inclusive, as
// pixelLine takes them.
void groove(cairo_t* cr, int y, int left, int right)
{
    pixelLine(cr, left, y, right, y, kPanelEdgeDark);
    pixelLine(cr, left, y + 1, right, y + 1, kPanelEdgeLight);
}

// A well the editor paints its text into: field colour inside `r`, a thin frame just outside it.
void well(cairo_t* cr, Rect r)
{
    fillRect(cr, {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, kPanelEdgeDark);
    // Shifted one pixel right and down from the dark fill, so dark survives only along the top and
    // left and light along the right and bottom, which makes the well look sunken. The order of
    // the three fills matters.
    fillRect(cr, {r.left, r.top, r.right + 1, r.bottom + 1}, kPanelEdgeLight);
    fillRect(cr, r, kFieldColor);
}

// A value field: the field shows this piece of the panel behind its text, so the panel carries
// the field's look, field colour in a frame of the text colour.
void valueField(cairo_t* cr, Rect r)
{
    // Unlike well, the frame lies inside r, so the field never paints beyond its rectangle.
    fillRect(cr, r, kTextColor);
    fillRect(cr, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kFieldColor);
}

// The field under a band knob is narrower on each side: the next knob of the band overlaps its
// outer column.
void knobField(cairo_t* cr, Rect knob)
{
    const Rect r = layout::fieldUnder(knob);
    const int inset = layout::kBandFieldFrameInset;
    valueField(cr, {r.left + inset, r.top, r.right - inset, r.bottom});
}

void drawHeader(cairo_t* cr)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kHeaderBottom);
    cairo_pattern_add_color_stop_rgb(p, 0, 54 / 255.0, 56 / 255.0, 63 / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, kHeader.r / 255.0, kHeader.g / 255.0, kHeader.b / 255.0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, layout::kWidth, kHeaderBottom);
    cairo_fill(cr);
    cairo_pattern_destroy(p);

    // A thin line through the band colours, low to high, under the header.
    cairo_pattern_t* bands = bandGradient(0, layout::kWidth);
    // Covers rows 40 and 41, just below the gradient. The pattern from bandGradient belongs to the
    // caller, hence the destroy after the fill.
    cairo_set_source(cr, bands);
    cairo_rectangle(cr, 0, kHeaderBottom, layout::kWidth, 2);
    cairo_fill(cr);
    cairo_pattern_destroy(bands);

    drawText(cr, "ORVIK LINDREL", 22, 27, {17.0, true, 2.2}, Align::left, kHeaderText);
    // Must measure with the same font and tracking as the line above, or the 14-pixel gap to the
    // subtitle changes.
    const double nameEnd = 22 + textWidth(cr, "ORVIK LINDREL", {17.0, true, 2.2});
    drawText(cr, "PARAMETRIC EQUALISER", nameEnd + 14, 27, {8.0, false, 1.4}, Align::left, kHeaderMuted);
    drawText(cr, "HALVARD AUDIO", 618, 27, {9.0, true, 1.6}, Align::right, kHeaderText);
}

// The about badge: the click area that opens the about picture.
void drawBadge(cairo_t* cr)
{
    const Rect r = layout::kAboutClick;
    // Leaves 4 pixels at each side, 6 above and 8 below, so the shadow, drawn one pixel lower,
    // still falls inside the click area.
    const double x = r.left + 4, y = r.top + 6, w = r.width() - 8, h = r.height() - 14;
    roundedRectPath(cr, x, y + 1, w, h, 5);
    setColour(cr, {0, 0, 0}, 0.2);
    cairo_fill(cr);
    // The half-pixel inset centres the 1-pixel outline on pixel centres, so its straight edges
    // stay sharp. The fill keeps the path for the stroke that follows.
    roundedRectPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, 5);
    setColour(cr, kHeader);
    cairo_fill_preserve(cr);
    setColour(cr, kKeyOutline);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    // A small response curve in the band colours.
    const double left = x + 8, right = x + w - 8, mid = y + 24;
    cairo_pattern_t* bands = bandGradient(left, right);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i <= 48; ++i) {
        const double t = i / 48.0;
        // y grows downward, so the first term is a 7-pixel peak at t = 0.3 and the second a
        // 5-pixel dip at t = 0.72. The last is a smooth step that lifts the end of the curve: 2
        // pixels at t = 0.95, about 3.5 at t = 1.
        const double yy = mid - 7.0 * std::exp(-std::pow((t - 0.3) / 0.12, 2)) + 5.0 * std::exp(-std::pow((t - 0.72) / 0.1, 2)) -
                          4.0 * (1 - 1 / (1 + std::exp((t - 0.95) * 40)));
        if (i == 0)
            cairo_move_to(cr, left + t * (right - left), yy);
        else
            cairo_line_to(cr, left + t * (right - left), yy);
    }
    cairo_set_source(cr, bands);
    cairo_stroke(cr);
    cairo_pattern_destroy(bands);

    drawText(cr, "ORVIK", x + w / 2, y + 46, {8.5, true, 1.6}, Align::centre, kHeaderText);
    drawText(cr, "LINDREL", x + w / 2, y + 56, {8.5, true, 1.6}, Align::centre, kHeaderText);
}

// Sets the scale ends beside the lowest dots of the knob. The sweep is symmetric, so the height
// found for position 0 also serves position 1. Pass null for mid to leave out the label above the
// knob.
void knobScaleLabels(cairo_t* cr, Rect knob, const KnobLook& look, const char* low, const char* high, const char* mid)
{
    double lx = 0, ly = 0;
    knobPoint(look, 0.0, knobTickRadius(look), lx, ly);
    const double baseline = knob.top + ly + 1.5;
    drawText(cr, low, knob.left - 1.0, baseline, kScaleFont, Align::right, kScaleText);
    drawText(cr, high, knob.right + 1.0, baseline, kScaleFont, Align::left, kScaleText);
    if (mid != nullptr) drawText(cr, mid, knob.centreX(), knob.top - 1.5, kScaleFont, Align::centre, kScaleText);
}

// The index picks both the layout entry and the colour, so kBands and kBandColors must keep the
// same order.
void drawBand(cairo_t* cr, std::size_t index)
{
    const layout::Band& band = layout::kBands[index];
    const Rect sw = layout::bandSwitch(band);
    const double centre = sw.centreX();

    // Colour tab and name.
    const Rgb colour = kBandColors[index];
    roundedRectPath(cr, centre - 30, kBandsTop + 4, 60, 3, 1.5);
    setColour(cr, colour);
    cairo_fill(cr);
    drawText(cr, band.caption, centre, kBandsTop + 16, kBandFont, Align::centre, kCaption);

    const KnobLook look{};
    const Rect freq = layout::freqKnob(band);
    const Rect q = layout::qKnob(band);
    knobField(cr, freq);
    knobField(cr, q);
    knobScaleLabels(cr, freq, look, band.freqLow, band.freqHigh, nullptr);
    knobScaleLabels(cr, q, look, band.qLow, band.qHigh, nullptr);
    // The knobs are staggered, so each caption stands in the other knob's column, level with its
    // own knob.
    drawText(cr, "FREQ", q.centreX(), freq.top + 12, kCaptionFont, Align::centre, kCaption);
    drawText(cr, "Q", freq.centreX(), q.top + 14, kCaptionFont, Align::centre, kCaption);

    // Cut bands have a slope button where the others have a gain knob.
    if (band.kind == layout::BandKind::shelfOrPeak) {
        const Rect gain = layout::gainKnob(band);
        knobField(cr, gain);
        knobScaleLabels(cr, gain, look, "\u221224", "+24", "0");
        drawText(cr, "GAIN", q.centreX(), gain.top + 14, kCaptionFont, Align::centre, kCaption);
    } else {
        const Rect type = layout::typeButton(band);
        drawText(cr, "dB/OCT", q.centreX(), type.centreY() + 3, kCaptionFont, Align::centre, kCaption);
    }

}

void drawRangeArea(cairo_t* cr)
{
    const Rect knob = layout::kRangeKnob;
    const KnobLook look{55, 13, {}};
    valueField(cr, layout::fieldUnder(knob));
    drawText(cr, "RANGE", knob.centreX(), knob.top - 12, kCaptionFont, Align::centre, kCaption);
    const double r = knobTickRadius(look) + 4.5;
    struct Mark {
        double position;
        const char* text;
        Align align;
    };
    // Position is (value + 150) / 300: -100 gives 50 / 300 = 1/6, which is 45 degrees into the
    // sweep and so points straight left.
    const Mark marks[] = {{0.0, "\u2212150", Align::right}, {1.0 / 6.0, "\u2212100", Align::right},
                          {0.5, "0", Align::centre}, {5.0 / 6.0, "100", Align::left}, {1.0, "150", Align::left}};
    for (const Mark& m : marks) {
        double x = 0, y = 0;
        knobPoint(look, m.position, r, x, y);
        double baseline = knob.top + y + 2.5;
        // The top label sits above its dot, so it skips the 2.5-pixel drop that centres the side
        // labels on theirs.
        if (m.align == Align::centre) baseline = knob.top + y;
        if (m.position == 0.0 || m.position == 1.0) baseline += 2.0;
        drawText(cr, m.text, knob.left + x, baseline, kScaleFont, m.align, kScaleText);
    }
}

void drawBottom(cairo_t* cr)
{
    const double baseline = 375;
    const auto caption = [&](const char* text, double x) {
        drawText(cr, text, x, baseline, kCaptionFont, Align::centre, kCaption);
    };
    caption("POWER", layout::kPower.centreX());
    caption("FAT", layout::kFat.centreX());
    caption("LATENCY", layout::kLatency.centreX());
    caption("LEFT", layout::kLeft.centreX());
    // The picture frame is 11 pixels wide but 10 are shown, so 5 is the middle of the visible
    // light.
    caption("CLIP", layout::kClipLightLeft.left + 5);
    caption("LIM / SAT", layout::kRocker.centreX());
    caption("CLIP", layout::kClipLightRight.left + 5);
    caption("RIGHT", layout::kRight.centreX());
    caption("RESET", layout::kReset.centreX());
    drawText(cr, "double-click", layout::kReset.centreX(), layout::kReset.bottom + 9, kScaleFont, Align::centre,
             kScaleText);

    well(cr, layout::kLatency);
    well(cr, layout::kPeakReadoutLeft);
    well(cr, layout::kPeakReadoutRight);
    valueField(cr, layout::kModeMenu);
    // Drops the frame's last column and row, leaving the 45 x 5 pixels the editor shows out of 46
    // x 6.
    fillRect(cr, {layout::kModeLights.left, layout::kModeLights.top, layout::kModeLights.right - 1,
                  layout::kModeLights.bottom - 1},
             {30, 31, 35});

    const Rect knob = layout::kOutputKnob;
    const KnobLook look{};
    valueField(cr, layout::fieldUnder(knob));
    knobScaleLabels(cr, knob, look, "\u221224", "+24", "0");
    drawText(cr, "OUTPUT", knob.right + 5, knob.top + 14, kCaptionFont, Align::left, kCaption);
}

}  // namespace

void drawPanel(cairo_t* cr)
{
    fillRect(cr, {0, 0, layout::kWidth, layout::kHeight}, kPanel);
    drawHeader(cr);
    drawBadge(cr);
    drawResponseBackground(cr);
    drawRangeArea(cr);
    // The right end is inclusive, so kWidth - 9 leaves 8 free columns, matching the left margin.
    groove(cr, kBandsTop, 8, layout::kWidth - 9);
    for (std::size_t i = 0; i < layout::kBands.size(); ++i) drawBand(cr, i);
    groove(cr, kBottomTop, 8, layout::kWidth - 9);
    drawBottom(cr);
}

}  // namespace lindrel::art
