// "-" as a file name: standard input spooled into a private temporary file (audio files are
// read with seeking), and a file copied to standard output once it is complete.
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

// Copies the file to standard output. Throws ToolError when standard output refuses it.
void copyToStandardOutput(const std::string& path);

}  // namespace lindrel::tool
