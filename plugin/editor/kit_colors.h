// Palette colours as kit colours.
#pragma once

#include "editor_palette.h"
#include "kit/geometry.h"

namespace lindrel::editor {

constexpr CColor kitColor(PaletteColor c) { return MakeCColor(c.red, c.green, c.blue); }

}  // namespace lindrel::editor
