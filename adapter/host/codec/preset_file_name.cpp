/*
 * Appends a file extension unless the name already ends with a dot and that extension, ignoring
 * ASCII case. The string and the fixed-buffer variant share one test, so they agree on which names
 * stay as they are.
 */
#include "preset_file_name.h"

#include <cstring>

namespace fx {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool endsWithExtension(std::string_view name, std::string_view extension) {
  // The dot counts too: "fxp" is too short to match and becomes "fxp.fxp", while ".fxp" stays.
  if (name.size() < extension.size() + 1) return false;
  const std::string_view tail = name.substr(name.size() - extension.size() - 1);
  if (tail[0] != '.') return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (lower(tail[i + 1]) != lower(extension[i])) return false;
  }
  return true;
}

}  // namespace

std::string fileNameWithExtension(std::string_view chosen, std::string_view extension) {
  std::string name(chosen);
  if (!endsWithExtension(chosen, extension)) name.append(".").append(extension);
  return name;
}

bool addFileExtension(char* path, std::size_t capacity, std::string_view extension) {
  std::size_t length = 0;
  while (length < capacity && path[length] != '\0') ++length;
  // No terminator was found within the capacity.
  if (length == capacity) return false;
  if (endsWithExtension({path, length}, extension)) return true;
  // Allows for dot and terminator: "abc" with "fxp" needs 8 bytes.
  if (length + 1 + extension.size() + 1 > capacity) return false;
  path[length] = '.';
  std::memcpy(path + length + 1, extension.data(), extension.size());
  path[length + 1 + extension.size()] = '\0';
  return true;
}

}  // namespace fx
