/*
 * Wraps cairo in the small drawing steps that painters share: owned surfaces and contexts, solid
 * shapes, cropped copies, measured text and the band gradient. Text goes through selectFont for
 * both measuring and drawing, so textWidth and drawText agree on the metrics that alignment relies
 * on. paintCrop and the text functions restore the context's state, while setColour leaves its
 * source set and roundedRectPath leaves a path for the caller to fill or stroke.
 */
#include "canvas.h"

namespace lindrel::art {

namespace {

void selectFont(cairo_t* cr, const Font& font)
{
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, font.size);
    // Fixed options so that the output never depends on the machine's font configuration.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    // cairo copies the options here, so they can be destroyed straight after.
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double advance(cairo_t* cr, const std::string& text)
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // The advance is the pen movement and so counts spaces, which the inked width would leave out
    // at the ends.
    return e.x_advance;
}

}  // namespace

Surface makeSurface(int width, int height)
{
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
}

Context makeContext(const Surface& surface)
{
    return Context(cairo_create(surface.get()));
}

void setColour(cairo_t* cr, Rgb c, double alpha)
{
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha);
}

void fillRect(cairo_t* cr, Rect r, Rgb c)
{
    setColour(cr, c);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_fill(cr);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius)
{
    constexpr double kQuarter = 1.5707963267948966;
    // Starts without a current point; otherwise a line would join it to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -kQuarter, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, kQuarter);
    cairo_arc(cr, x + radius, y + h - radius, radius, kQuarter, 2 * kQuarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(cr);
}

void pixelLine(cairo_t* cr, int x0, int y0, int x1, int y1, Rgb c)
{
    const int left = x0 < x1 ? x0 : x1;
    const int top = y0 < y1 ? y0 : y1;
    // Turns the inclusive end into Rect's exclusive one: (3, 5) to (7, 5) becomes left 3, top 5,
    // right 8, bottom 6, which is five pixels by one.
    const int right = (x0 < x1 ? x1 : x0) + 1;
    const int bottom = (y0 < y1 ? y1 : y0) + 1;
    fillRect(cr, {left, top, right, bottom}, c);
}

void paintCrop(cairo_t* cr, cairo_surface_t* source, Rect rect, double x, double y)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, rect.width(), rect.height());
    cairo_clip(cr);
    // Places the source's origin so that rect's corner lands on (x, y): for a rect at (100, 40)
    // and a target of (0, 22) the origin goes to (-100, -18).
    cairo_set_source_surface(cr, source, x - rect.left, y - rect.top);
    cairo_paint(cr);
    cairo_restore(cr);
}

double textWidth(cairo_t* cr, const std::string& text, const Font& font)
{
    cairo_save(cr);
    selectFont(cr, font);
    double width = 0;
    if (font.tracking == 0.0) {
        width = advance(cr, text);
    } else {
        // Each byte is measured by itself, so tracked text must be ASCII. Advances of 4, 5 and 6
        // with a tracking of 1 add up to 18, less the gap after the last character: 17.
        for (char ch : text) width += advance(cr, std::string(1, ch)) + font.tracking;
        if (!text.empty()) width -= font.tracking;
    }
    cairo_restore(cr);
    return width;
}

void drawText(cairo_t* cr, const std::string& text, double x, double baseline, const Font& font, Align align, Rgb c)
{
    const double width = textWidth(cr, text, font);
    double left = x;
    if (align == Align::centre) left = x - width / 2;
    if (align == Align::right) left = x - width;
    cairo_save(cr);
    selectFont(cr, font);
    setColour(cr, c);
    if (font.tracking == 0.0) {
        cairo_move_to(cr, left, baseline);
        cairo_show_text(cr, text.c_str());
    } else {
        double pen = left;
        for (char ch : text) {
            const std::string one(1, ch);
            cairo_move_to(cr, pen, baseline);
            cairo_show_text(cr, one.c_str());
            pen += advance(cr, one) + font.tracking;
        }
    }
    cairo_restore(cr);
}

cairo_pattern_t* bandGradient(double x0, double x1)
{
    cairo_pattern_t* bands = cairo_pattern_create_linear(x0, 0, x1, 0);
    // Stops are spread evenly from 0 to 1; the division needs at least two colours.
    for (std::size_t i = 0; i < kBandColors.size(); ++i) {
        const Rgb c = kBandColors[i];
        cairo_pattern_add_color_stop_rgb(bands, static_cast<double>(i) / (kBandColors.size() - 1), c.r / 255.0,
                                         c.g / 255.0, c.b / 255.0);
    }
    return bands;
}

}  // namespace lindrel::art
