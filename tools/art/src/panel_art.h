#pragma once

#include <cairo.h>

namespace lindrel::art {

// The 640 x 437 window background: panel, captions, knob scales, field wells and the response grid.
void drawPanel(cairo_t* cr);

}  // namespace lindrel::art
