/*
 * Declares the about picture's pixel size and its cairo painter.
 */
#pragma once

#include <cairo.h>

namespace lindrel::art {

constexpr int kAboutWidth = 400;
constexpr int kAboutHeight = 125;

void drawAbout(cairo_t* cr);

}  // namespace lindrel::art
