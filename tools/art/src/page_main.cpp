// sparlink_page_art --out DIR: draws the adapter property page's bitmaps into DIR.
// --preview also writes a PNG of each and page_mockup.png (the bar and a few rows of the generic
// editor with sample texts, as the page puts them together), for looking at the art.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "page_art.h"
#include "page_layout.h"

namespace {

using lindrel::art::RgbImage;

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Binary mode keeps Windows from expanding newline bytes inside the pixel data.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The reverse of the art code's conversion: three bytes per pixel go back into cairo's 32-bit
// pixels, row by row at cairo's stride. The pixels are copied, so the image need not outlive the
// surface.
lindrel::art::Surface toSurface(const RgbImage& image)
{
    lindrel::art::Surface s = lindrel::art::makeSurface(image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(s.get()));
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.height); ++y) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(image.width); ++x) {
            const std::uint8_t* p = &image.pixels[(y * static_cast<std::size_t>(image.width) + x) * 3];
            const std::uint32_t pixel = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            std::memcpy(data + y * stride + x * 4, &pixel, 4);
        }
    }
    // Tells cairo that its pixels changed outside its own drawing calls.
    cairo_surface_mark_dirty(s.get());
    return s;
}

// Borrows the surface; the caller keeps ownership and must keep it alive for the call.
bool writePng(const std::string& path, cairo_surface_t* surface)
{
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// One bitmap enlarged with hard pixel edges, to check the pictures pixel by pixel.
bool writeEnlarged(const std::string& path, const RgbImage& image, int scale)
{
    lindrel::art::Surface source = toSurface(image);
    lindrel::art::Surface out = lindrel::art::makeSurface(image.width * scale, image.height * scale);
    lindrel::art::Context cr = lindrel::art::makeContext(out);
    // Scaling before the source is set makes one image pixel cover scale x scale output pixels.
    cairo_scale(cr.get(), scale, scale);
    cairo_set_source_surface(cr.get(), source.get(), 0, 0);
    // The filter belongs to the current source pattern, so it has to be set after
    // cairo_set_source_surface, which installs a new one. Without it the enlarged pixels would be
    // smoothed together.
    cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_NEAREST);
    cairo_paint(cr.get());
    return writePng(path, out.get());
}

// Returns a reference into the set, valid as long as the set is. A name that is not found gives
// the first bitmap, so the set must not be empty.
const RgbImage& find(const std::vector<lindrel::art::NamedBitmap>& set, const char* name)
{
    for (const auto& b : set)
        if (b.fileName == name) return b.image;
    return set.front().image;
}

// The bar and four rows, one of them dragged, with texts in a face close to the page's font.
bool writeMockup(const std::string& path, const std::vector<lindrel::art::NamedBitmap>& set, int scale)
{
    namespace page = lindrel::art::page;
    const int rows = 4;
    const int width = page::kBarWidth;
    // 16 for the bar, 4 * 20 for the rows and 4 spare make 100 units, multiplied by scale for the
    // surface.
    const int height = page::kBarHeight + rows * page::kRowHeight + 4;
    lindrel::art::Surface out = lindrel::art::makeSurface(width * scale, height * scale);
    lindrel::art::Context context = lindrel::art::makeContext(out);
    cairo_t* cr = context.get();
    cairo_scale(cr, scale, scale);
    lindrel::art::fillRect(cr, {0, 0, width, height}, {128, 128, 128});
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);

    // Draws an image at x, y but shows just its left w units. The image is cut off, not squeezed,
    // so a shortened value bar keeps its colours in place. Save and restore keep the clip and
    // source from reaching later drawing.
    const auto blit = [&](const RgbImage& image, double x, double y, int w) {
        lindrel::art::Surface s = toSurface(image);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, image.height);
        cairo_clip(cr);
        cairo_set_source_surface(cr, s.get(), x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    const lindrel::art::Font font{10.7, false, 0.0};
    blit(find(set, lindrel::art::kProgramBarFile), 0, 0, page::kBarWidth);
    // The layout gives the top of the text while drawing goes by the baseline, so 10 is added: 3
    // becomes 13.
    lindrel::art::drawText(cr, "Gentle Air Lift", page::kProgramName.x, page::kProgramName.y + 10, font,
                           lindrel::art::Align::left, {30, 30, 40});

    const struct {
        const char* name;
        const char* display;
        const char* label;
        // Share of the value bar to show, from 0 to 1.
        double value;
    } samples[] = {{"Power", "ON", "", 1.0}, {"Output", "-2.5", "dB", 0.45}, {"Freq", "1250", "Hz", 0.62},
                   {"Q", "0.71", "", 0.2}};
    // The row count must not exceed the entries in samples, which is indexed by the same i.
    for (int i = 0; i < rows; ++i) {
        // Rows follow the bar directly: row 2, the dragged one, starts at 16 + 2 * 20 = 56.
        const double y = page::kBarHeight + i * page::kRowHeight;
        blit(find(set, i == 2 ? lindrel::art::kRowHighlightedFile : lindrel::art::kRowFile), 0, y, page::kRowWidth);
        // The bar goes over the row's slot, so the row has to be drawn first. A value of 0.45
        // shows 0.45 * 200 = 90 units of it.
        blit(find(set, lindrel::art::kValueBarFile), page::kValueBar.left, y + page::kValueBar.top,
             static_cast<int>(samples[i].value * page::kValueBarWidth));
        const double baseline = y + 11;
        const lindrel::art::Rgb ink{51, 51, 102};
        lindrel::art::drawText(cr, samples[i].name, page::kNameText.centreX(), baseline, font,
                               lindrel::art::Align::centre, ink);
        lindrel::art::drawText(cr, samples[i].display, page::kDisplayText.centreX(), baseline, font,
                               lindrel::art::Align::centre, ink);
        lindrel::art::drawText(cr, samples[i].label, page::kLabelText.centreX(), baseline, font,
                               lindrel::art::Align::centre, ink);
    }
    return writePng(path, out.get());
}

// Returns the exit code so that main can print the message and leave in one statement; 2 marks bad
// arguments, 1 a failed write.
int usage()
{
    std::fprintf(stderr, "usage: sparlink_page_art --out DIR [--preview]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string outDir;
    bool preview = false;
    for (int i = 1; i < argc; ++i) {
        // As the last argument, --out has no value to take and falls through to the usage message.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            outDir = argv[++i];
        else if (std::strcmp(argv[i], "--preview") == 0)
            preview = true;
        else
            return usage();
    }
    if (outDir.empty()) return usage();

    const std::vector<lindrel::art::NamedBitmap> set = lindrel::art::drawPageArt();
    for (const lindrel::art::NamedBitmap& bitmap : set) {
        const std::string path = outDir + "/" + bitmap.fileName;
        // The first failure ends the run, and files written before it stay in the directory.
        if (!writeFile(path, lindrel::art::encodeBmp(bitmap.image))) {
            std::fprintf(stderr, "sparlink_page_art: cannot write %s\n", path.c_str());
            return 1;
        }
        if (preview) {
            // Cuts off the four characters of ".bmp": row.bmp leads to row.png and row8x.png.
            const std::string png = path.substr(0, path.size() - 4) + ".png";
            const std::string big = path.substr(0, path.size() - 4) + "8x.png";
            // The temporary surface lives until the whole condition has been evaluated, so the raw
            // pointer stays valid while the PNG is written.
            if (!writePng(png, toSurface(bitmap.image).get()) || !writeEnlarged(big, bitmap.image, 8)) {
                std::fprintf(stderr, "sparlink_page_art: cannot write %s\n", png.c_str());
                return 1;
            }
        }
    }
    // The larger mockup is tried after the first succeeds; they measure 400 x 100 and 1200 x 300
    // pixels.
    if (preview && !(writeMockup(outDir + "/page_mockup.png", set, 1) && writeMockup(outDir + "/page_mockup3x.png", set, 3))) {
        std::fprintf(stderr, "sparlink_page_art: cannot write the mockups\n");
        return 1;
    }
    std::printf("sparlink_page_art: %zu bitmaps written to %s\n", set.size(), outDir.c_str());
    return 0;
}
