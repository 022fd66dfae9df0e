#include <cstdint>

#include "kit/window_backend.h"
#include "kit/x11_backend.h"
#include "x11_window.h"

namespace kit {

namespace x11 {
std::unique_ptr<KitBackend> createBackend(unsigned long parentWindow, const CRect& size) {
  return X11Window::create(parentWindow, size);
}
}  // namespace x11

std::unique_ptr<KitBackend> createWindowBackend(void* systemWindow, const CRect& size) {
  // The host hands over the X11 Window id itself in the pointer.
  return x11::createBackend(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(systemWindow)), size);
}

void installWindowBackend() { setSystemBackendFactory(createWindowBackend); }

}  // namespace kit
