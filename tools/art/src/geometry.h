#pragma once

#include "panel_layout.h"

namespace lindrel::art {

// Pixel rectangles and points as the editor's layout has them (exclusive right and bottom edges).
using Rect = editor::layout::Rect;
using Point = editor::layout::Point;
using editor::layout::rectAt;

}  // namespace lindrel::art
