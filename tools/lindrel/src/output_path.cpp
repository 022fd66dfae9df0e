/*
 * Guards the output side of the tool: one function tells whether two paths mean one file, and a
 * class builds the output under a temporary name that commit renames to the final one. Until that
 * rename succeeds, the destructor removes the temporary file, so an exception on the way leaves an
 * existing final file as it was.
 */
#include "output_path.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tool_error.h"

namespace lindrel::tool {
namespace {

std::string realPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) == nullptr) return {};
  return resolved;
}

}  // namespace

bool refersToSameFile(const std::string& existingPath, const std::string& otherPath) {
  struct stat a {}, b {};
  if (stat(existingPath.c_str(), &a) == 0 && stat(otherPath.c_str(), &b) == 0) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  }
  // Reached when either stat fails, as for an output not created yet: its folder is resolved and
  // the name appended.
  const std::string first = realPath(existingPath);
  if (first.empty()) return false;
  const std::string folder = realPath(folderOf(otherPath));
  if (folder.empty()) return false;
  return first == (folder == "/" ? "" : folder) + "/" + baseNameOf(otherPath);
}

PendingFile::PendingFile(std::string finalPath) : finalPath_(std::move(finalPath)) {
  // "out/mix.wav" gives "out/.mix.wav.partial-XXXXXX"; mkstemp replaces the X's in the buffer.
  std::string pattern = folderOf(finalPath_) + "/." + baseNameOf(finalPath_) + ".partial-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  descriptor_ = mkstemp(buffer.data());
  if (descriptor_ < 0) {
    throw ToolError("cannot create a file in " + folderOf(finalPath_) + ": " + std::strerror(errno));
  }
  temporaryPath_ = buffer.data();
  // mkstemp makes the file private; give it the permissions a plain new file would get.
  const mode_t mask = umask(0);
  // umask can only be read by setting it, so the old mask goes straight back.
  umask(mask);
  fchmod(descriptor_, 0666 & ~mask);
}

PendingFile::~PendingFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!committed_) unlink(temporaryPath_.c_str());
}

void PendingFile::commit() {
  if (descriptor_ >= 0) {
    close(descriptor_);
    descriptor_ = -1;
  }
  if (std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) {
    throw ToolError("cannot write " + finalPath_ + ": " + std::strerror(errno));
  }
  // Set only after the rename, so a failed one still gets cleaned up.
  committed_ = true;
}

}  // namespace lindrel::tool
