/*
 * Reads the /proc/self/exe link for the tool's path; readlink adds no terminating zero, so the
 * returned length bounds the string.
 */
#include <climits>
#include <unistd.h>

#include "executable_path.h"

namespace lindrel::tool {

std::string executablePath() {
  char executable[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (length <= 0) return {};
  return std::string(executable, static_cast<size_t>(length));
}

}  // namespace lindrel::tool
