#include <cstdio>
#include <mutex>

#include "kit/win32_backend.h"
#include "win32_window.h"

namespace kit::win32 {
namespace {

std::mutex classLock;
int classUsers = 0;

}  // namespace

HINSTANCE moduleInstance() {
  // The module this code is linked into (the plug-in DLL), not the host's executable.
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&moduleInstance), &module);
  return module;
}

const char* frameClassName() {
  // Unique per loaded module, so two copies of the plug-in never share a window procedure.
  static char name[64] = {};
  if (!name[0])
    std::snprintf(name, sizeof name, "LindrelKitFrameWndClass%08lX",
                  static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(moduleInstance())));
  return name;
}

bool acquireFrameClass() {
  std::lock_guard<std::mutex> lock(classLock);
  if (classUsers == 0) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = Win32Window::windowProc;
    windowClass.hInstance = moduleInstance();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = frameClassName();
    if (!RegisterClassExA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  ++classUsers;
  return true;
}

void releaseFrameClass() {
  std::lock_guard<std::mutex> lock(classLock);
  if (classUsers > 0 && --classUsers == 0) UnregisterClassA(frameClassName(), moduleInstance());
}

}  // namespace kit::win32
