// The kit's Win32 window: a child of the host's window, painted from the frame buffer,
// with the system's popup menus and edit control.
#pragma once

#include <memory>

#include "kit/backend.h"

namespace kit::win32 {

// parentWindow is the host's HWND. Nothing when it is not a window.
std::unique_ptr<KitBackend> createBackend(void* parentWindow, const CRect& size);

// The frame windows' class name: one class per module, registered while a frame exists.
const char* frameClassName();

}  // namespace kit::win32
