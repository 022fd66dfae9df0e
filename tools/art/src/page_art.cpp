/*
 * Paints the property page's four bitmaps with cairo: the program bar, a row in two looks and the
 * value bar. Each top-level drawing function makes its own surface, paints from back to front so
 * that later shapes cover earlier ones, and hands the surface to toImage for plain RGB bytes.
 * Positions come from page_layout.h, so a change there moves the picture along with whatever else
 * uses those constants. The row leaves an empty slot, and the value bar is a separate picture of
 * the slot's inner size.
 */
#include "page_art.h"

#include <cstring>

#include "canvas.h"
#include "control_art.h"
#include "page_layout.h"

namespace lindrel::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr Rgb kBarTop{240, 239, 233};
constexpr Rgb kBarBottom{216, 215, 208};
constexpr Rgb kBarHighlight{250, 249, 245};
constexpr Rgb kBarShadow{168, 167, 160};
constexpr Rgb kBoxFrame = kTextColor;
constexpr Rgb kBoxInset{214, 212, 192};
constexpr Rgb kLabel{222, 222, 216};

constexpr Rgb kSlotFrame{74, 76, 86};
constexpr Rgb kSlotEmpty{40, 42, 48};
constexpr Rgb kSlotTick{64, 66, 74};

// What differs between a row at rest and a dragged one; drawRow keeps the geometry the same for
// both, so swapping the pictures moves nothing.
struct RowLook {
    Rgb top;
    Rgb bottom;
    Rgb highlight;
    Rgb shadow;
    bool lit;
};
constexpr RowLook kRowAtRest{{241, 240, 234}, {222, 221, 214}, {252, 251, 247}, {160, 159, 152}, false};
constexpr RowLook kRowDragged{{255, 241, 208}, {248, 224, 172}, {255, 250, 236}, {176, 148, 96}, true};

// Unpacks cairo's 32-bit pixels into three bytes each, red first, dropping the top byte and any
// padding at the end of a row.
RgbImage toImage(const Surface& surface)
{
    // Cairo may still hold pending drawing; the flush completes it before the pixels are read
    // directly.
    cairo_surface_flush(surface.get());
    RgbImage image;
    image.width = cairo_image_surface_get_width(surface.get());
    image.height = cairo_image_surface_get_height(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x) * 4, 4);
            image.pixels.push_back(static_cast<std::uint8_t>(pixel >> 16));
            image.pixels.push_back(static_cast<std::uint8_t>(pixel >> 8));
            image.pixels.push_back(static_cast<std::uint8_t>(pixel));
        }
    }
    return image;
}

void verticalGradient(cairo_t* cr, Rect r, Rgb top, Rgb bottom)
{
    // The gradient runs between the rectangle's own top and bottom, and colours are divided by 255
    // because cairo takes channels from 0 to 1.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, r.top, 0, r.bottom);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r / 255.0, top.g / 255.0, top.b / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r / 255.0, bottom.g / 255.0, bottom.b / 255.0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Capitals drawn pixel by pixel: an outline font blurs at the seven pixels the key has room for.
struct PixelGlyph {
    // Each row string needs at least this many characters, as drawPixelWord indexes them without
    // checking.
    int width;
    const char* rows[7];
};
constexpr PixelGlyph kGlyphE{4, {"####", "#...", "#...", "###.", "#...", "#...", "####"}};
constexpr PixelGlyph kGlyphD{4, {"###.", "#..#", "#..#", "#..#", "#..#", "#..#", "###."}};
constexpr PixelGlyph kGlyphI{1, {"#", "#", "#", "#", "#", "#", "#"}};
constexpr PixelGlyph kGlyphT{5, {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}};

void drawPixelWord(cairo_t* cr, const PixelGlyph* const* glyphs, int count, double centreX, int top, Rgb c)
{
    // Starts at -1 because the loop counts a one-pixel gap after every glyph, including the last.
    // EDIT gives 4 + 4 + 1 + 5 + 4 - 1 = 17.
    int width = -1;
    for (int i = 0; i < count; ++i) width += glyphs[i]->width + 1;
    // Rounds to a whole pixel so the letters stay sharp: a 17-pixel word centred on 11.5 gives
    // 3.5, cut to 3.
    int x = static_cast<int>(centreX - width / 2.0 + 0.5);
    for (int i = 0; i < count; ++i) {
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < glyphs[i]->width; ++col)
                if (glyphs[i]->rows[row][col] == '#') fillRect(cr, {x + col, top + row, x + col + 1, top + row + 1}, c);
        x += glyphs[i]->width + 1;
    }
}

void drawEditButton(cairo_t* cr)
{
    const Rect b = page::kEditButton;
    // One row is left free above and below, so the key sits between the bar's highlight line and
    // its shadow line.
    drawKey(cr, b.left, b.top + 1, b.width(), b.height() - 2, false);
    const PixelGlyph* const edit[] = {&kGlyphE, &kGlyphD, &kGlyphI, &kGlyphT};
    drawPixelWord(cr, edit, 4, b.centreX(), 4, kLabel);
}

void drawProgramBox(cairo_t* cr)
{
    const Rect box = page::kProgramBox;
    // A recessed field: frame, a darker inner edge along the top and left, then the field.
    fillRect(cr, {box.left, 1, box.right, box.bottom}, kBoxFrame);
    // This fill and the next share their right and bottom edges, but the next starts one pixel
    // further in at the left and top. That remaining pixel is the darker inner edge.
    fillRect(cr, {box.left + 1, 2, box.right - 1, box.bottom - 1}, kBoxInset);
    fillRect(cr, {box.left + 2, 3, box.right - 1, box.bottom - 1}, kFieldColor);

    const Rect arrow = page::kDropArrow;
    cairo_save(cr);
    cairo_rectangle(cr, arrow.left, arrow.top, arrow.width(), arrow.height());
    // The clip holds whatever drawKey paints inside the arrow's rectangle; the restore lifts it
    // before the triangle is drawn.
    cairo_clip(cr);
    drawKey(cr, arrow.left, arrow.top, arrow.width(), arrow.height(), false);
    cairo_restore(cr);
    const double cx = arrow.centreX();
    const double cy = arrow.centreY() - 0.5;
    // A downward triangle 7 pixels wide and 4 high, from 1.8 above cy to 2.2 below it.
    cairo_move_to(cr, cx - 3.5, cy - 1.8);
    cairo_line_to(cr, cx + 3.5, cy - 1.8);
    cairo_line_to(cr, cx, cy + 2.2);
    cairo_close_path(cr);
    setColour(cr, kLabel);
    cairo_fill(cr);
}

RgbImage drawProgramBar()
{
    Surface surface = makeSurface(page::kBarWidth, page::kBarHeight);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    verticalGradient(cr, {0, 0, page::kBarWidth, page::kBarHeight}, kBarTop, kBarBottom);
    pixelLine(cr, 0, 0, page::kBarWidth - 1, 0, kBarHighlight);
    // Line ends are inclusive pixel positions, hence the - 1 on width and height.
    pixelLine(cr, 0, page::kBarHeight - 1, page::kBarWidth - 1, page::kBarHeight - 1, kBarShadow);
    drawEditButton(cr);
    drawProgramBox(cr);
    return toImage(surface);
}

void drawRowLight(cairo_t* cr, bool lit)
{
    const double cx = 8.0;
    const double cy = 7.0;
    if (lit) {
        // The glow fades from 0.6 opacity at the centre to nothing at radius 5.5, and goes down
        // first so that the lamp covers its middle.
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, 5.5);
        cairo_pattern_add_color_stop_rgba(p, 0, kLit.r / 255.0, kLit.g / 255.0, kLit.b / 255.0, 0.6);
        cairo_pattern_add_color_stop_rgba(p, 1, kLit.r / 255.0, kLit.g / 255.0, kLit.b / 255.0, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, cx, cy, 5.5, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_arc(cr, cx, cy, 2.6, 0, 2 * kPi);
    setColour(cr, lit ? kLit : kLedOff);
    // Preserving the path lets the stroke below outline the same circle without building it again.
    cairo_fill_preserve(cr);
    setColour(cr, lit ? Rgb{170, 100, 20} : Rgb{10, 10, 12}, lit ? 0.9 : 0.5);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

RgbImage drawRow(const RowLook& look)
{
    Surface surface = makeSurface(page::kRowWidth, page::kRowHeight);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    const int right = page::kRowWidth - 1;
    const int bottom = page::kRowHeight - 1;
    verticalGradient(cr, {0, 0, page::kRowWidth, page::kRowHeight}, look.top, look.bottom);
    // Raised edges, so that rows stacked one under the other read as separate rows.
    pixelLine(cr, 0, 0, right, 0, look.highlight);
    pixelLine(cr, 0, 0, 0, bottom, look.highlight);
    // Shadows follow the highlights, so the corner pixels they share, bottom left and top right,
    // end up dark.
    pixelLine(cr, 0, bottom, right, bottom, look.shadow);
    pixelLine(cr, right, 0, right, bottom, look.shadow);
    drawRowLight(cr, look.lit);

    // The value slot around the value bar; its marks at the quarters show where the bar is not.
    const Rect bar = page::kValueBar;
    // The frame reaches one pixel beyond the bar on all sides: from 19, 11 to 221, 19, with the
    // right and bottom exclusive. That stops just above the row's shadow line at 19.
    fillRect(cr, {bar.left - 1, bar.top - 1, bar.right + 1, bar.bottom + 1}, kSlotFrame);
    fillRect(cr, bar, kSlotEmpty);
    for (int quarter = 1; quarter < 4; ++quarter) {
        // The marks fall at x = 70, 120 and 170. Drawing the value bar over the slot hides those
        // it reaches.
        const int x = bar.left + quarter * page::kValueBarWidth / 4;
        pixelLine(cr, x, bar.top, x, bar.bottom - 1, kSlotTick);
    }
    return toImage(surface);
}

RgbImage drawValueBar()
{
    Surface surface = makeSurface(page::kValueBarWidth, page::kValueBarHeight);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    cairo_pattern_t* bands = bandGradient(0, page::kValueBarWidth);
    cairo_set_source(cr, bands);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so ours is released here.
    cairo_pattern_destroy(bands);
    // Lit from above: a light top edge fading into the colour, a darker bottom edge.
    const double shade[page::kValueBarHeight] = {0.45, 0.25, 0.1, 0.0, 0.0, -0.12};
    for (int y = 0; y < page::kValueBarHeight; ++y) {
        const Rgb tint = shade[y] >= 0 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
        const double alpha = shade[y] >= 0 ? shade[y] : -shade[y];
        if (alpha == 0.0) continue;
        setColour(cr, tint, alpha);
        cairo_rectangle(cr, 0, y, page::kValueBarWidth, 1);
        cairo_fill(cr);
    }
    return toImage(surface);
}

}  // namespace

// The names pair each picture with the constants in page_art.h, which callers use to look a bitmap
// up.
std::vector<NamedBitmap> drawPageArt()
{
    return {{kProgramBarFile, drawProgramBar()},
            {kRowFile, drawRow(kRowAtRest)},
            {kRowHighlightedFile, drawRow(kRowDragged)},
            {kValueBarFile, drawValueBar()}};
}

}  // namespace lindrel::art
