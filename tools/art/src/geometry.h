#pragma once

namespace lindrel::art {

// Pixel rectangle with exclusive right and bottom edges, as the editor kit uses them.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr double centreX() const { return (left + right) * 0.5; }
    constexpr double centreY() const { return (top + bottom) * 0.5; }
};

struct Point {
    int x = 0;
    int y = 0;
};

constexpr Rect rectAt(Point topLeft, int width, int height)
{
    return {topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
}

}  // namespace lindrel::art
