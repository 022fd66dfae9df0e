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

ToolError writeError(const std::string& path, int error) {
  return ToolError("cannot write " + path + ": " + std::strerror(error));
}

// The file's data on the disk before the rename makes it the named file: otherwise a crash soon
// after can leave an empty file where the old one was, and a late write error would go unreported.
void syncToDisk(const std::string& temporaryPath, const std::string& shownPath) {
  const int descriptor = open(temporaryPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw writeError(shownPath, errno);
  const int synced = fsync(descriptor);
  const int error = errno;
  close(descriptor);
  if (synced != 0) throw writeError(shownPath, error);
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

bool isStreamOutput(const std::string& path) {
  if (path == "-") return true;
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

bool isStandardOutput(const std::string& path) {
  if (path == "-") return true;
  struct stat out {}, named {};
  return fstat(STDOUT_FILENO, &out) == 0 && stat(path.c_str(), &named) == 0 && out.st_dev == named.st_dev &&
         out.st_ino == named.st_ino;
}

std::string followLinks(const std::string& path) {
  std::string current = path;
  // As many links as the kernel follows before it calls it a loop.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::vector<char> target(static_cast<size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
    const ssize_t length = readlink(current.c_str(), target.data(), target.size() - 1);
    if (length < 0) return current;
    const std::string next(target.data(), static_cast<size_t>(length));
    current = next.front() == '/' ? next : folderOf(current) + "/" + next;
  }
  throw writeError(path, ELOOP);
}

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
  if (path_ == "-") {
    descriptor_ = dup(STDOUT_FILENO);
    if (descriptor_ < 0) throw writeError("standard output", errno);
    stream_ = true;
    return;
  }
  if (isStreamOutput(path_)) {
    descriptor_ = open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (descriptor_ < 0) throw writeError(path_, errno);
    stream_ = true;
    return;
  }
  finalPath_ = followLinks(path_);
  struct stat existing {};
  const bool exists = stat(finalPath_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) throw writeError(path_, EISDIR);
  // The rename would replace a file the user may not write, as long as the folder allows it.
  if (exists && access(finalPath_.c_str(), W_OK) != 0) throw writeError(path_, errno);

  std::string pattern = folderOf(finalPath_) + "/." + baseNameOf(finalPath_) + ".partial-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  descriptor_ = mkostemp(buffer.data(), O_CLOEXEC);
  if (descriptor_ < 0) {
    throw ToolError("cannot create a file in " + folderOf(finalPath_) + ": " + std::strerror(errno));
  }
  temporaryPath_ = buffer.data();
  if (exists) {
    // The replacement keeps the file's permissions, and its owner where we may give it.
    [[maybe_unused]] const int owned = fchown(descriptor_, existing.st_uid, existing.st_gid);
    fchmod(descriptor_, existing.st_mode & 07777);
  } else {
    // mkstemp makes the file private; give it the permissions a plain new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor_, 0666 & ~mask);
  }
}

PendingFile::~PendingFile() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!committed_ && !temporaryPath_.empty()) unlink(temporaryPath_.c_str());
}

void PendingFile::commit() {
  if (descriptor_ >= 0) {
    const int closed = close(descriptor_);
    descriptor_ = -1;
    if (closed != 0) throw writeError(path_ == "-" ? "standard output" : path_, errno);
  }
  if (!stream_) syncToDisk(temporaryPath_, path_);
  if (!stream_ && std::rename(temporaryPath_.c_str(), finalPath_.c_str()) != 0) throw writeError(path_, errno);
  committed_ = true;
}

}  // namespace lindrel::tool
