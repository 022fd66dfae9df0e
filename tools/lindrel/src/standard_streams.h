// "-" as a file name, and other streams: standard input spooled into a private temporary file
// (audio files are read with seeking), and a finished file copied into an output stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lindrel::tool {

// A private folder under $TMPDIR (else /tmp), removed with what it holds.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Copies all of standard input into `path`; stops with Interrupted on Ctrl-C or SIGTERM.
void spoolStandardInput(const std::string& path);

// Writes all of `data` to an open descriptor, retrying after a signal unless it is Ctrl-C or
// SIGTERM (Interrupted); `target` names it in messages.
void writeAll(int descriptor, const void* data, size_t size, const std::string& target);

// Writes `bytes` to `path` by the rules for outputs (see PendingFile): a regular file appears
// whole or is left as it was. Throws ToolError, or Interrupted before the file is replaced.
void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Copies the file into an open descriptor; `target` names it in messages. Throws ToolError when
// the stream refuses it.
void copyFileInto(const std::string& path, int descriptor, const std::string& target);

}  // namespace lindrel::tool
