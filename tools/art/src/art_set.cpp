/*
 * Renders the editor's bitmaps with cairo and gathers them as pairs of id and pixels, sorted by
 * id. drawArtSet paints the window panel first, because the control strips start as crops of it;
 * each finished surface then goes through toImage, which turns cairo's pixels into packed RGB
 * bytes. The panel is kept in both forms: the surface as the background to crop, and the RGB copy
 * for comparing the areas under a band's knobs. A mismatch there is added to the set's problems as
 * text and doesn't stop the drawing.
 */
#include "art_set.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "about_art.h"
#include "canvas.h"
#include "control_art.h"
#include "knob_art.h"
#include "layout.h"
#include "panel_art.h"
#include "response_art.h"

namespace lindrel::art {

namespace {

// Reads the surface's memory directly, so the surface must be a 32-bit RGB24 image surface, as
// makeSurface creates. The result owns a copy of the pixels and no longer depends on the surface.
RgbImage toImage(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    RgbImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t pixel = 0;
            // RGB24 keeps a pixel in a native-endian 32-bit word with red in bits 16 to 23, so the
            // shifts work on either byte order: 0x00102030 gives 0x10, 0x20, 0x30. Rows are stride
            // bytes apart, which may be more than width * 4.
            std::memcpy(&pixel, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
            image.pixels.push_back(static_cast<std::uint8_t>(pixel >> 16));
            image.pixels.push_back(static_cast<std::uint8_t>(pixel >> 8));
            image.pixels.push_back(static_cast<std::uint8_t>(pixel));
        }
    }
    return image;
}

// One strip serves all knobs of a band, so the panel must be the same under each of them.
bool samePanelUnder(const RgbImage& panel, Rect a, Rect b)
{
    // The size comes from a alone; b gives only a position. Both areas must lie inside the panel,
    // as the offsets aren't checked.
    for (int y = 0; y < a.height(); ++y) {
        const auto rowA = panel.pixels.begin() + ((a.top + y) * panel.width + a.left) * 3;
        const auto rowB = panel.pixels.begin() + ((b.top + y) * panel.width + b.left) * 3;
        if (!std::equal(rowA, rowA + a.width() * 3, rowB)) return false;
    }
    return true;
}

Rect local(int width, int height) { return {0, 0, width, height}; }

}  // namespace

std::string bitmapFileName(int id)
{
    char name[32];
    std::snprintf(name, sizeof name, "bmp%05d.bmp", id);
    return name;
}

ArtSet drawArtSet()
{
    ArtSet set;
    Surface panel = makeSurface(layout::kWidth, layout::kHeight);
    {
        Context cr = makeContext(panel);
        drawPanel(cr.get());
    }
    const RgbImage panelImage = toImage(panel.get());
    cairo_surface_t* bg = panel.get();
    // Copies the pixels at once, so a temporary strip may be destroyed as soon as the call ends.
    const auto add = [&](int id, const Surface& surface) { set.bitmaps.push_back({id, toImage(surface.get())}); };

    set.bitmaps.push_back({11500, panelImage});

    const struct {
        int id;
        Rect rect;
        ButtonGlyph glyph;
    } toggles[] = {{11510, layout::kPower, ButtonGlyph::power},
                   {11511, layout::kFat, ButtonGlyph::fat},
                   {11512, layout::kLeft, ButtonGlyph::left},
                   {11513, layout::kRight, ButtonGlyph::right}};
    for (const auto& t : toggles) {
        const ButtonGlyph glyph = t.glyph;
        add(t.id, renderFrames(bg, t.rect, 28, 20, 2, [glyph](cairo_t* cr, int frame) {
                drawToggleButton(cr, local(28, 20), glyph, frame == 1);
            }));
    }

    add(11514, renderFrames(bg, layout::kRocker, 42, 22, 3,
                            [](cairo_t* cr, int frame) { drawModeRocker(cr, local(42, 22), frame); }));
    add(11515, renderFrames(bg, layout::kModeLights, 46, 6, layout::kModeCount,
                            [](cairo_t* cr, int frame) { drawModeLights(cr, frame); }));
    add(11518, renderFrames(bg, layout::kReset, 26, 18, 2,
                            [](cairo_t* cr, int frame) { drawResetButton(cr, local(26, 18), frame == 1); }));
    add(11520, renderFrames(bg, layout::kClipLightLeft, 11, 11, 3, [](cairo_t* cr, int frame) { drawClipLight(cr, frame); }));
    add(11521, renderFrames(bg, layout::kClipLightRight, 11, 11, 3, [](cairo_t* cr, int frame) { drawClipLight(cr, frame); }));

    add(11532, renderFrames(bg, layout::kLegendLeft, 18, 102, layout::kLegendFrames,
                            [](cairo_t* cr, int frame) { drawLegend(cr, LegendSide::left, 18, frame); }));
    add(11533, renderFrames(bg, layout::kLegendRight, 20, 102, layout::kLegendFrames,
                            [](cairo_t* cr, int frame) { drawLegend(cr, LegendSide::right, 20, frame); }));

    // These two tables and kBandColors are indexed by band position, so a band added to kBands
    // needs an entry in all three, in the same order.
    constexpr int kSwitchIds[] = {11540, 11543, 11546, 11548, 11550, 11552, 11554};
    constexpr int kKnobIds[] = {11541, 11544, 11547, 11549, 11551, 11553, 11555};
    for (std::size_t i = 0; i < layout::kBands.size(); ++i) {
        const layout::Band& band = layout::kBands[i];
        const Rgb colour = kBandColors[i];
        add(kSwitchIds[i], renderFrames(bg, layout::bandSwitch(band), 26, 19, 2, [colour](cairo_t* cr, int frame) {
                drawBandSwitch(cr, local(26, 19), colour, frame == 1);
            }));
        if (band.kind == layout::BandKind::cut) {
            // A cut band at index 0 gets 11542 and one at another index gets 11556, so two cut
            // bands at later indexes would share an id.
            add(i == 0 ? 11542 : 11556, renderFrames(bg, layout::typeButton(band), 26, 20, 2, [](cairo_t* cr, int frame) {
                    drawSlopeButton(cr, local(26, 20), frame == 1);
                }));
        }
        const Rect freq = layout::freqKnob(band);
        // The strip is cropped from under the frequency knob but also serves the Q knob, and the
        // gain knob on shelf or peak bands, so those areas are compared with it.
        if (!samePanelUnder(panelImage, freq, layout::qKnob(band)) ||
            (band.kind == layout::BandKind::shelfOrPeak && !samePanelUnder(panelImage, freq, layout::gainKnob(band))))
            set.problems.push_back(std::string("the panel differs under the knobs of ") + band.caption);
        add(kKnobIds[i], renderKnobStrip(bg, freq, {35, 11, colour}, layout::kKnobFrames));
    }

    add(11561, renderKnobStrip(bg, layout::kRangeKnob, {55, 13, {236, 236, 230}}, layout::kKnobFrames));
    add(11562, renderKnobStrip(bg, layout::kOutputKnob, {35, 11, {236, 236, 230}}, layout::kKnobFrames));

    Surface about = makeSurface(kAboutWidth, kAboutHeight);
    {
        Context cr = makeContext(about);
        drawAbout(cr.get());
    }
    add(11580, about);

    // A cut band's slope button is added before its knob strip although its id is higher, so
    // insertion order isn't id order.
    std::sort(set.bitmaps.begin(), set.bitmaps.end(), [](const Bitmap& a, const Bitmap& b) { return a.id < b.id; });
    return set;
}

}  // namespace lindrel::art
