/*
 * Leads window creation to Win32Window::create, directly or through the kit's system factory once
 * installWindowBackend has set it; a null result passes through unchanged.
 */
#include "kit/win32_backend.h"
#include "kit/window_backend.h"
#include "win32_window.h"

namespace kit {

namespace win32 {
std::unique_ptr<KitBackend> createBackend(void* parentWindow, const CRect& size) {
  return Win32Window::create(static_cast<HWND>(parentWindow), size);
}
}  // namespace win32

std::unique_ptr<KitBackend> createWindowBackend(void* systemWindow, const CRect& size) {
  return win32::createBackend(systemWindow, size);
}

void installWindowBackend() { setSystemBackendFactory(createWindowBackend); }

}  // namespace kit
