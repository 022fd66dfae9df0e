#pragma once

#include <string>
#include <vector>

#include "bmp_writer.h"

namespace lindrel::art {

struct Bitmap {
    int id = 0;
    RgbImage image;
};

struct ArtSet {
    std::vector<Bitmap> bitmaps;   // in resource order
    std::vector<std::string> problems;  // layout faults found while drawing; empty when all is well
};

// Draws every bitmap of the editor.
ArtSet drawArtSet();

// "bmp11500.bmp" for 11500.
std::string bitmapFileName(int id);

}  // namespace lindrel::art
