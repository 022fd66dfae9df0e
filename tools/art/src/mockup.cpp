/*
 * Assembles finished bitmaps into pictures for looking at: the whole window with its controls in
 * place, and a sheet of control frames. Both composers index the art set by bitmap id, copy frames
 * onto a Canvas at normal size and pass the result to enlarge as the last step, so all coordinates
 * before that are unzoomed. The window also gets response curves plotted over the display. Bitmaps
 * with several frames hold them stacked top to bottom, and blit relies on that.
 */
#include "mockup.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "layout.h"
#include "palette.h"
#include "response_scale.h"

namespace lindrel::art {

namespace {

struct Canvas {
    RgbImage image;

    void plot(int x, int y, Rgb c)
    {
        // Both bounds are inclusive, leaving 349 columns by 93 rows. Pixels outside are dropped
        // silently, which lets curve shift its passes by a pixel without checking the edges
        // itself.
        if (x < 145 || x > 493 || y < 55 || y > 147) return;  // the display's copied rectangle
        std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
        p[0] = static_cast<std::uint8_t>(c.r);
        p[1] = static_cast<std::uint8_t>(c.g);
        p[2] = static_cast<std::uint8_t>(c.b);
    }

    // A line through (left + i + dx, top + rows[i] + dy), joined column to column.
    void curve(const std::vector<int>& rows, int dx, int dy, Rgb c)
    {
        // Starts at 1 because a step joins a row to the one before it; fewer than two rows draw
        // nothing.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const int x = layout::kDisplay.left + static_cast<int>(i) + dx;
            const int a = rows[i - 1] + dy, b = rows[i] + dy;
            // The pixel at the old height goes in the previous column and the rest of the climb in
            // the new one. From row 40 to 43, row 40 lands at x - 1 and rows 41 to 43 at x, so
            // steep parts have no gaps.
            for (int y = std::min(a, b); y <= std::max(a, b); ++y) plot(y == a ? x - 1 : x, layout::kDisplay.top + y, c);
        }
    }

    // Copies the smaller of the frame and the target, so an 11 x 11 frame put into a 10 x 10
    // rectangle loses its last row and column. The source row starts at frame * frameH. Neither
    // image is bounds checked, so the frame must exist and the target must fit.
    void blit(const RgbImage& source, int frame, int frameW, int frameH, Rect at)
    {
        for (int y = 0; y < at.height() && y < frameH; ++y)
            for (int x = 0; x < at.width() && x < frameW; ++x)
                for (int c = 0; c < 3; ++c)
                    image.pixels[((at.top + y) * image.width + at.left + x) * 3 + c] =
                        source.pixels[((frame * frameH + y) * source.width + x) * 3 + c];
    }
};

// Repeats pixels by integer division, keeping hard edges: at zoom 2, source column 3 fills columns
// 6 and 7.
RgbImage enlarge(const RgbImage& image, int zoom)
{
    RgbImage zoomed{image.width * zoom, image.height * zoom, {}};
    zoomed.pixels.resize(static_cast<std::size_t>(zoomed.width) * zoomed.height * 3);
    for (int y = 0; y < zoomed.height; ++y)
        for (int x = 0; x < zoomed.width; ++x)
            for (int c = 0; c < 3; ++c)
                zoomed.pixels[(static_cast<std::size_t>(y) * zoomed.width + x) * 3 + c] =
                    image.pixels[((y / zoom) * image.width + x / zoom) * 3 + c];
    return zoomed;
}

}  // namespace

RgbImage composeMockup(const ArtSet& set, int zoom)
{
    std::map<int, const RgbImage*> byId;
    for (const Bitmap& b : set.bitmaps) byId[b.id] = &b.image;
    // The background is copied, so drawing leaves the art set untouched. A missing id makes at()
    // throw.
    Canvas canvas{*byId.at(11500)};
    const auto put = [&](int id, int frame, int frameW, int frameH, Rect at) {
        canvas.blit(*byId.at(id), frame, frameW, frameH, at);
    };

    put(11532, 1, 18, 102, layout::kLegendLeft);
    put(11533, 1, 20, 102, layout::kLegendRight);
    put(11520, 1, 11, 11, {260, 383, 270, 393});
    put(11521, 0, 11, 11, {369, 383, 379, 393});
    put(11514, 1, 42, 22, layout::kRocker);
    put(11515, 2, 46, 6, {294, 412, 339, 417});
    put(11518, 0, 26, 18, layout::kReset);
    put(11510, 1, 28, 20, layout::kPower);
    put(11511, 0, 28, 20, layout::kFat);
    put(11512, 1, 28, 20, layout::kLeft);
    put(11513, 1, 28, 20, layout::kRight);
    put(11561, 41, 55, 55, layout::kRangeKnob);
    put(11562, 25, 35, 35, layout::kOutputKnob);

    constexpr int kSwitchIds[] = {11540, 11543, 11546, 11548, 11550, 11552, 11554};
    constexpr int kKnobIds[] = {11541, 11544, 11547, 11549, 11551, 11553, 11555};
    for (std::size_t i = 0; i < layout::kBands.size(); ++i) {
        const layout::Band& band = layout::kBands[i];
        // Bands 0, 3 and 6 show frame 0 and the others frame 1, so both switch states appear.
        put(kSwitchIds[i], i % 3 == 0 ? 0 : 1, 26, 19, layout::bandSwitch(band));
        if (band.kind == layout::BandKind::cut) put(i == 0 ? 11542 : 11556, i == 0 ? 1 : 0, 26, 20, layout::typeButton(band));
        // Runs from 5 for the first band to 47 for the last; the Q knob takes the mirror frame, 45
        // down to 3.
        const int f = static_cast<int>(5 + 7 * i);
        put(kKnobIds[i], f, 35, 35, layout::freqKnob(band));
        put(kKnobIds[i], 50 - f, 35, 35, layout::qKnob(band));
        if (band.kind == layout::BandKind::shelfOrPeak) put(kKnobIds[i], 25, 35, 35, layout::gainKnob(band));
    }

    // A made-up response: a low shelf lift and a mid dip, with the display's five total passes.
    std::vector<int> band(351), total(351);
    for (int i = 0; i < 351; ++i) {
        const double t = i / 350.0;
        // The lift is half done at t = 0.25, where 6 / (1 + 1) gives 3 dB; the dip below is
        // deepest, -8 dB, at t = 0.6, column 210.
        const double shelf = 6.0 / (1 + std::exp((t - 0.25) * 30));
        const double dip = -8.0 * std::exp(-std::pow((t - 0.6) / 0.06, 2));
        band[static_cast<std::size_t>(i)] = rowOfDecibels(dip, 0.5);
        total[static_cast<std::size_t>(i)] = rowOfDecibels(shelf + dip, 0.5);
    }
    // Plotting overwrites without blending, so order matters: the band first, then the total's
    // four shifted grey passes, and the black centre line last on top of them.
    canvas.curve(band, 0, 0, kBandColors[3]);
    canvas.curve(total, -1, 0, {130, 130, 150});
    canvas.curve(total, 1, 0, {130, 130, 150});
    canvas.curve(total, 0, -1, {110, 110, 125});
    canvas.curve(total, 0, 1, {110, 110, 125});
    canvas.curve(total, 0, 0, {0, 0, 0});
    return enlarge(canvas.image, zoom);
}

RgbImage composeControlSheet(const ArtSet& set, int zoom)
{
    struct Row {
        int id;
        int frameW;
        int frameH;
        int frames;
    };
    constexpr Row kRows[] = {{11510, 28, 20, 2}, {11511, 28, 20, 2}, {11512, 28, 20, 2}, {11514, 42, 22, 3},
                             {11515, 46, 6, 8},  {11518, 26, 18, 2}, {11520, 11, 11, 3}, {11540, 26, 19, 2},
                             {11546, 26, 19, 2}, {11542, 26, 20, 2}, {11544, 35, 35, 6}, {11561, 55, 55, 4}};
    std::map<int, const RgbImage*> byId;
    for (const Bitmap& b : set.bitmaps) byId[b.id] = &b.image;
    int width = 0, height = 0;
    for (const Row& r : kRows) {
        // Bitmap 11515 is laid out as a column, since its frames are wide and flat; the others run
        // side by side with 4 pixels after each frame.
        const int w = r.id == 11515 ? r.frameW : r.frames * (r.frameW + 4);
        width = std::max(width, r.id == 11515 ? r.frameW : w);
        // This sum must match how y advances in the drawing loop, because blit does not check
        // bounds. For 11515 both give 8 * (6 + 2) + 4 = 68.
        height += (r.id == 11515 ? r.frames * (r.frameH + 2) : r.frameH) + 4;
    }
    Canvas canvas{{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 255)}};
    int y = 0;
    for (const Row& r : kRows) {
        const RgbImage& image = *byId.at(r.id);
        if (r.id == 11515) {
            for (int k = 0; k < r.frames; ++k) canvas.blit(image, k, r.frameW, r.frameH, rectAt({0, y + k * (r.frameH + 2)}, r.frameW, r.frameH));
            y += r.frames * (r.frameH + 2) + 4;
            continue;
        }
        // Rows listing more than three frames sample a longer strip: six frames step by 10 and
        // show 0 to 50, four step by 16 and show 0, 16, 32 and 48.
        const int step = r.frames > 3 ? 50 / (r.frames - 1) : 1;
        for (int k = 0; k < r.frames; ++k) {
            const int frame = r.frames > 3 ? k * step : k;
            canvas.blit(image, frame, r.frameW, r.frameH, rectAt({k * (r.frameW + 4), y}, r.frameW, r.frameH));
        }
        y += r.frameH + 4;
    }
    return enlarge(canvas.image, zoom);
}

}  // namespace lindrel::art
