/*
 * Asks Windows for the tool's path and returns nothing if it fails or the path fills the buffer,
 * as it may be cut.
 */
#include <windows.h>

#include "executable_path.h"

namespace lindrel::tool {

std::string executablePath() {
  char executable[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(nullptr, executable, sizeof executable);
  if (length == 0 || length >= sizeof executable) return {};
  return std::string(executable, length);
}

}  // namespace lindrel::tool
