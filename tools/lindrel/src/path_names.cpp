/*
 * Splits a path at its last separator into folder and name, so that joining both with a slash
 * names the same file.
 */
#include "path_names.h"

namespace lindrel::tool {
namespace {

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

}  // namespace

std::string folderOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparators);
  if (slash == std::string::npos) return ".";
  // For "/name" the separator itself is the folder.
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const auto slash = path.find_last_of(kSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace lindrel::tool
