// lindrel_art --out DIR: draws every editor bitmap into DIR as bmpNNNNN.bmp.
// --preview also writes a PNG of each and mockup.png / mockup2x.png, the window with every control
// in place, for looking at the art.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "art_set.h"
#include "mockup.h"

namespace {

// A path that cannot be opened puts the stream in a failed state, the write then does nothing, and
// the final check reports false for both cases. The directory is not created here, so it has to
// exist.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Repacks the tightly packed RGB triples into a cairo surface, because cairo writes the PNG from
// its own 32-bit pixels.
bool writePreview(const std::string& path, const lindrel::art::RgbImage& image)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
            // Cairo's RGB24 holds a pixel as one native-endian 32-bit number with red in bits 16
            // to 23: {240, 239, 233} becomes 0x00F0EFE9.
            const std::uint32_t pixel = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            // Rows are found by cairo's stride, which may be larger than width * 4.
            std::memcpy(data + static_cast<std::size_t>(y) * stride + x * 4, &pixel, 4);
        }
    }
    // The pixels were written behind cairo's back, so it must be told before it reads the surface
    // again.
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// Copies whole row slices and does no clamping: the rectangle must lie inside the image, or the
// iterators run past the pixels.
lindrel::art::RgbImage crop(const lindrel::art::RgbImage& image, int left, int top, int width, int height)
{
    lindrel::art::RgbImage part{width, height, {}};
    for (int y = top; y < top + height; ++y) {
        const auto row = image.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * image.width + left) * 3;
        part.pixels.insert(part.pixels.end(), row, row + width * 3);
    }
    return part;
}

// The window at its size, and enlarged twice in four quarters.
bool writeMockups(const std::string& dir, const lindrel::art::ArtSet& set)
{
    if (!writePreview(dir + "/mockup.png", lindrel::art::composeMockup(set, 1))) return false;
    if (!writePreview(dir + "/controls4x.png", lindrel::art::composeControlSheet(set, 4))) return false;
    const lindrel::art::RgbImage big = lindrel::art::composeMockup(set, 2);
    // Zoom 2 makes both sides even, so the four quarters meet with no row or column lost.
    const int w = big.width / 2, h = big.height / 2;
    return writePreview(dir + "/mockup2x-top-left.png", crop(big, 0, 0, w, h)) &&
           writePreview(dir + "/mockup2x-top-right.png", crop(big, w, 0, w, h)) &&
           writePreview(dir + "/mockup2x-bottom-left.png", crop(big, 0, h, w, h)) &&
           writePreview(dir + "/mockup2x-bottom-right.png", crop(big, w, h, w, h));
}

}  // namespace

int main(int argc, char** argv)
{
    std::string outDir;
    bool preview = false;
    for (int i = 1; i < argc; ++i) {
        // A trailing --out with no value fails the second test and ends in the usage message with
        // exit code 2.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            outDir = argv[++i];
        else if (std::strcmp(argv[i], "--preview") == 0)
            preview = true;
        else {
            std::fprintf(stderr, "usage: lindrel_art --out DIR [--preview]\n");
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: lindrel_art --out DIR [--preview]\n");
        return 2;
    }

    const lindrel::art::ArtSet set = lindrel::art::drawArtSet();
    for (const std::string& problem : set.problems) std::fprintf(stderr, "lindrel_art: %s\n", problem.c_str());
    // Problems found while drawing stop the run before the first file is written, after all of
    // them have been printed.
    if (!set.problems.empty()) return 1;

    for (const lindrel::art::Bitmap& bitmap : set.bitmaps) {
        const std::string name = lindrel::art::bitmapFileName(bitmap.id);
        if (!writeFile(outDir + "/" + name, lindrel::art::encodeBmp(bitmap.image))) {
            std::fprintf(stderr, "lindrel_art: cannot write %s/%s\n", outDir.c_str(), name.c_str());
            return 1;
        }
        // Dropping the last four characters removes ".bmp", so bmp11500.bmp gets the preview
        // bmp11500.png.
        if (preview && !writePreview(outDir + "/" + name.substr(0, name.size() - 4) + ".png", bitmap.image)) {
            std::fprintf(stderr, "lindrel_art: cannot write the preview of %s\n", name.c_str());
            return 1;
        }
    }
    if (preview && !writeMockups(outDir, set)) {
        std::fprintf(stderr, "lindrel_art: cannot write the mockups\n");
        return 1;
    }
    std::printf("lindrel_art: %zu bitmaps written to %s\n", set.bitmaps.size(), outDir.c_str());
    return 0;
}
