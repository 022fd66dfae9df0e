// The kit's X11 window: a child of the host's window on a Display connection of its own,
// whose events are read in the editor's idle call and, while a control tracks the mouse,
// by polling the pointer.
#pragma once

#include <memory>

#include "kit/backend.h"

namespace kit::x11 {

// Geometry of the drawn popup menu, in pixels: entries of kMenuItemHeight one below the
// other, the first kMenuBorder below the menu's top, which lies on the anchor's bottom.
inline constexpr int kMenuItemHeight = 14;
inline constexpr int kMenuBorder = 1;

// parentWindow is the X11 Window id. Nothing when there is no display or no such window.
std::unique_ptr<KitBackend> createBackend(unsigned long parentWindow, const CRect& size);

}  // namespace kit::x11
