#pragma once

#include <string>

namespace lindrel::tool {

// The folder part of a path ("." for a bare name); '/' and, on Windows, '\' separate.
std::string folderOf(const std::string& path);

// The part after the last separator.
std::string baseNameOf(const std::string& path);

}  // namespace lindrel::tool
