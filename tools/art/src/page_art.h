#pragma once

#include <string>
#include <vector>

#include "bmp_writer.h"

namespace lindrel::art {

struct NamedBitmap {
    std::string fileName;
    RgbImage image;
};

// The adapter property page's bitmaps: the program bar, the generic editor's row at rest and
// while dragged, and its value bar.
std::vector<NamedBitmap> drawPageArt();

inline constexpr const char* kProgramBarFile = "program_bar.bmp";
inline constexpr const char* kRowFile = "row.bmp";
inline constexpr const char* kRowHighlightedFile = "row_highlighted.bmp";
inline constexpr const char* kValueBarFile = "value_bar.bmp";

}  // namespace lindrel::art
