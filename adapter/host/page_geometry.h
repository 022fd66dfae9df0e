// Where the property page and the generic editor draw and take clicks: the program bar over
// the editor, and the generic editor's rows. The bitmaps are drawn to these places.
#pragma once

namespace page {

constexpr int kBarHeight = 16;
constexpr int kMinimumWidth = 640;  // a narrower descriptor page is widened to this
constexpr int kBarBitmapWidth = 400;
// Clicks left of the box open the edit menu, clicks in it the program list.
constexpr int kProgramBoxLeft = 24;
constexpr int kProgramBoxEnd = 192;
// The program's name, clipped before the box's drop-down arrow.
constexpr int kNameLeft = 31;
constexpr int kNameTop = 3;
constexpr int kNameRight = 176;

constexpr int kRowWidth = 240;
constexpr int kRowHeight = 20;
constexpr int kValueBarLeft = 20;
constexpr int kValueBarTop = 12;
constexpr int kValueBarWidth = 200;
constexpr int kValueBarHeight = 6;

}  // namespace page
