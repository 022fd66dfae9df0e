// The real window behind a frame: the Win32 backend in Windows builds, the X11 one in
// Linux builds. Declared once here; the target lindrel_kit_window brings the platform's
// implementation (lindrel_kit itself stays free of window-system code).
#pragma once

#include <memory>

#include "kit/backend.h"

namespace kit {

// A child window of systemWindow (an HWND, or an X11 Window id cast to a pointer) of the
// frame's size, or nothing when there is no such window or no window system.
std::unique_ptr<KitBackend> createWindowBackend(void* systemWindow, const CRect& size);

// Makes every frame created with a system window use createWindowBackend, falling back to
// the headless backend when it gives nothing. Call once before the first editor opens.
void installWindowBackend();

}  // namespace kit
