#pragma once

#include <string>

#include "path_names.h"

namespace lindrel::tool {

// True when both paths name one file: the same real path, or the same inode through a hard
// link. The second path need not exist yet.
bool refersToSameFile(const std::string& existingPath, const std::string& otherPath);

// True when writing to `path` means writing a stream rather than a file: "-" (standard output),
// or an existing device, pipe, terminal or socket, reached through any links.
bool isStreamOutput(const std::string& path);

// True for "-" and for a path that leads to what standard output is (/dev/stdout, say), so that
// messages go to standard error instead of into the output.
bool isStandardOutput(const std::string& path);

// The file a path leads to through any chain of symbolic links (the last one may dangle); the
// path itself when it is no link. Throws ToolError for a loop.
std::string followLinks(const std::string& path);

// Where an output goes, opened before anything is written to it. A regular file (new, or
// reached through links, which stay links) is written beside its final place and renamed over it
// only on commit, keeping an existing file's permissions; one the user may not write is refused.
// A stream (see isStreamOutput) is written directly, since a device or pipe cannot be replaced.
class PendingFile {
 public:
  explicit PendingFile(std::string path);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  int descriptor() const { return descriptor_; }
  bool isStream() const { return stream_; }
  // The descriptor has been handed to someone who closes it.
  void releaseDescriptor() { descriptor_ = -1; }
  void commit();

 private:
  std::string path_;       // as given, for messages
  std::string finalPath_;  // the file the links lead to
  std::string temporaryPath_;
  int descriptor_ = -1;
  bool stream_ = false;
  bool committed_ = false;
};

}  // namespace lindrel::tool
