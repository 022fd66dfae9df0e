/*
 * Supplies the kit with a function that finds a bitmap's bytes by its number, and installs it once
 * per process. Windows reads the module's resources, other builds a linked table; both return an
 * empty span when nothing is found.
 */
#include "editor_platform.h"

#include <cstdint>
#include <mutex>
#include <span>

#include "kit/bitmap.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "embedded_bitmaps.h"
#endif

#ifdef LINDREL_WITH_WINDOW_BACKEND
#include "kit/window_backend.h"
#endif

namespace lindrel::editor {
namespace {

#ifdef _WIN32
// The module holding this code: the plug-in DLL (or a test program linked with the editor).
HMODULE ownModule() {
  HMODULE module = nullptr;
  // Looking up by this function's own address finds the DLL rather than the host's executable. The
  // reference count stays unchanged, so nothing has to be released.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ownModule), &module);
  return module;
}

std::span<const std::uint8_t> bitmapBytes(long resourceId) {
  static const HMODULE module = ownModule();
  // Integer resource names hold 16 bits, so a larger number would be cut down to a different one.
  if (!module || resourceId <= 0 || resourceId > 0xFFFF) return {};
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(resourceId), MAKEINTRESOURCEA(2));  // RT_BITMAP
  if (!info) return {};
  HGLOBAL handle = LoadResource(module, info);
  const void* bytes = handle ? LockResource(handle) : nullptr;
  if (!bytes) return {};
  // The span points into the loaded module and is not a copy.
  return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(SizeofResource(module, info))};
}
#else
std::span<const std::uint8_t> bitmapBytes(long resourceId) {
  const EmbeddedBitmap* bitmap = findEmbeddedBitmap(static_cast<int>(resourceId));
  if (!bitmap) return {};
  return {bitmap->data, bitmap->size};
}
#endif

}  // namespace

void installEditorPlatform() {
  // Editors constructed at the same time wait here until the first call has finished installing.
  static std::once_flag installed;
  std::call_once(installed, [] {
    kit::setBitmapProvider(bitmapBytes);
#ifdef LINDREL_WITH_WINDOW_BACKEND
    kit::installWindowBackend();
#endif
  });
}

}  // namespace lindrel::editor
