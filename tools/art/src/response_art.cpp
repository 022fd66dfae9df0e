/*
 * Draws the response display's empty background and the dB legends beside it. Both take their
 * horizontal lines from gridRows, which asks the display's own mapping for the rows, so legend
 * ticks, grid lines and plotted curves line up. drawResponseBackground works in window
 * coordinates, drawLegend in those of a single legend frame.
 */
#include "response_art.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "layout.h"
#include "response_scale.h"

namespace lindrel::art {

namespace {

// Turns a display row into a legend row. The left legend's top serves for both sides, so the two
// legends must start at the same height.
constexpr int kLegendTopToDisplay = layout::kDisplay.top - layout::kLegendLeft.top;

// Rounds to the nearest column: 1000 Hz lies at 2 / 0.0103179 = 193.84, so its line is 194 pixels
// right of the display's edge.
int frequencyX(double hz) { return layout::kDisplay.left + static_cast<int>(std::lround(columnOfFrequency(hz))); }

// Whole values print without decimals and others with one: 12 gives "12", 4.8 gives "4.8". The
// small tolerance absorbs rounding from the scale factors, and the sign is added as a true minus
// character.
std::string legendText(double db)
{
    const double magnitude = std::fabs(db);
    char buffer[16];
    if (std::fabs(magnitude - std::round(magnitude)) < 1e-9)
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(std::lround(magnitude)));
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", magnitude);
    if (db < 0) return "\u2212" + std::string(buffer);
    return buffer;
}

}  // namespace

std::array<int, 9> gridRows()
{
    std::array<int, 9> rows{};
    // q runs from +24 dB at 0 through 0 dB at 4 to -24 dB at 8. For q = 1, 18 dB gives 95 * 18 /
    // 24 * 0.5 = 35.6, cut to 35, so the row is 47 - 35 = 12.
    for (int q = 0; q < 9; ++q) rows[q] = rowOfDecibels(24.0 * (4 - q) / 4.0, 1.0);
    return rows;
}

void drawResponseBackground(cairo_t* cr)
{
    const Rect d = layout::kDisplay;
    // Recess around the display: darker above and left, lit below and right.
    pixelLine(cr, d.left - 1, d.top - 1, d.right, d.top - 1, kPanelEdgeDark);
    pixelLine(cr, d.left - 1, d.top - 1, d.left - 1, d.bottom, kPanelEdgeDark);
    pixelLine(cr, d.left - 1, d.bottom, d.right, d.bottom, kPanelEdgeLight);
    pixelLine(cr, d.right, d.top - 1, d.right, d.bottom, kPanelEdgeLight);
    // The display never paints its outermost pixel ring: that is its frame.
    fillRect(cr, d, kDisplayFrame);
    const Rect inner{d.left + 1, d.top + 1, d.right - 1, d.bottom - 1};
    fillRect(cr, inner, kDisplayBack);

    const auto rows = gridRows();
    // Rows 0 and 8 of the grid are the display's first and last pixel rows, which belong to the
    // frame.
    for (int q = 1; q < 8; ++q) {
        const Rgb c = q == 4 ? kGridZero : (q % 2 == 0 ? kGridMajor : kGridMinor);
        const int y = d.top + rows[q];
        pixelLine(cr, inner.left, y, inner.right - 1, y, c);
    }

    for (double decade = 10; decade <= 10000; decade *= 10) {
        for (int m = 1; m <= 9; ++m) {
            const double hz = decade * m;
            // Of the multiples of each decade, 10 Hz and those from 30 kHz up fall outside the
            // labelled range.
            if (hz < 20 || hz > 20000) continue;
            const int x = frequencyX(hz);
            const Rgb c = m == 1 ? kGridMajor : kGridMinor;
            for (int y = inner.top; y < inner.bottom; ++y) {
                if (y == d.top + rows[4]) continue;  // the 0 dB line stays unbroken
                pixelLine(cr, x, y, x, y, c);
            }
        }
    }

    struct Label {
        double hz;
        const char* text;
    };
    constexpr Label kLabels[] = {{20, "20"},   {50, "50"},   {100, "100"}, {200, "200"}, {500, "500"},
                                 {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"}};
    const Font font{7.0, false, 0.0};
    for (const Label& label : kLabels)
        drawText(cr, label.text, frequencyX(label.hz) + 0.5, d.bottom + 9.5, font, Align::centre, kScaleText);
}

void drawLegend(cairo_t* cr, LegendSide side, int width, int scaleIndex)
{
    // scaleIndex is used unchecked and must be 0 to 2.
    const double scale = kScaleFactors[static_cast<std::size_t>(scaleIndex)];
    const double edge = 24.0 * scale;
    const auto rows = gridRows();
    const Font font{6.5, false, 0.0};
    for (int q = 0; q < 9; ++q) {
        const int y = kLegendTopToDisplay + rows[q];
        const int tickLength = q % 2 == 0 ? 3 : 2;
        // Ticks touch the edge that faces the display: the right edge of the left legend, the left
        // edge of the right one.
        if (side == LegendSide::left)
            pixelLine(cr, width - tickLength, y, width - 1, y, kTick);
        else
            pixelLine(cr, 0, y, tickLength - 1, y, kTick);
        if (q % 2 != 0) continue;
        // With scale 0.2 the edge is 4.8 dB, so the labelled even rows read 4.8, 2.4, 0, -2.4 and
        // -4.8.
        const double db = edge * (4 - q) / 4.0;
        const std::string text = legendText(db);
        const double baseline = y + 2.5;
        if (side == LegendSide::left)
            drawText(cr, text, width - 4.0, baseline, font, Align::right, q == 4 ? kCaption : kScaleText);
        else
            drawText(cr, text, 4.0, baseline, font, Align::left, q == 4 ? kCaption : kScaleText);
    }
}

}  // namespace lindrel::art
