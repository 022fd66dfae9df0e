#pragma once

#include "geometry.h"

// Where the adapter's property page draws into its bitmaps and takes clicks, so that the
// pictures line up with what the page does.
namespace lindrel::art::page {

// The program bar: a push button for the edit menu, then a drop-down box for the program list.
constexpr int kBarWidth = 400;
constexpr int kBarHeight = 16;
constexpr Rect kEditButton{0, 0, 23, kBarHeight};  // clicks below x = 24 open the edit menu
constexpr Rect kProgramBox{24, 0, 192, kBarHeight};  // clicks from 24 to 191 open the program list
constexpr Point kProgramName{31, 3};  // where the page writes the program's name
constexpr Rect kDropArrow{176, 2, 191, 15};

// One row of the generic editor and the bar that shows the parameter's value in its slot.
constexpr int kRowWidth = 240;
constexpr int kRowHeight = 20;
constexpr int kValueBarWidth = 200;
constexpr int kValueBarHeight = 6;
constexpr Rect kValueBar{20, 12, 20 + kValueBarWidth, 12 + kValueBarHeight};
constexpr Rect kNameText{16, 2, 100, 12};
constexpr Rect kDisplayText{110, 2, 180, 12};
constexpr Rect kLabelText{185, 2, 230, 12};

}  // namespace lindrel::art::page
