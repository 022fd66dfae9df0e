#pragma once

#include <string>

#include "path_names.h"

namespace lindrel::tool {

// True when both paths name one file: the same real path, or the same inode through a hard
// link. The second path need not exist yet.
bool refersToSameFile(const std::string& existingPath, const std::string& otherPath);

// A file that becomes `finalPath` only on commit: it is written beside the final path (so the
// rename stays within one file system) and removed if never committed.
class PendingFile {
 public:
  explicit PendingFile(std::string finalPath);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  int descriptor() const { return descriptor_; }
  const std::string& temporaryPath() const { return temporaryPath_; }
  // The descriptor has been handed to someone who closes it.
  void releaseDescriptor() { descriptor_ = -1; }
  void commit();

 private:
  std::string finalPath_;
  std::string temporaryPath_;
  int descriptor_ = -1;
  bool committed_ = false;
};

}  // namespace lindrel::tool
