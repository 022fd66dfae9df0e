// "-" as a file name, and other streams: standard input spooled into a private temporary file
// (audio files are read with seeking), and a finished file copied into an output stream.
#pragma once

#include <string>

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

// Copies the file into an open descriptor; `target` names it in messages. Throws ToolError when
// the stream refuses it.
void copyFileInto(const std::string& path, int descriptor, const std::string& target);

}  // namespace lindrel::tool
