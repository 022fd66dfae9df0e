/*
 * Moves bytes between descriptors and files, checking for an interruption along the way.
 * spoolStandardInput and copyFileInto each open one end themselves and run copyDescriptor, which
 * reads in blocks and hands each one to writeAll; writeWholeFile uses writeAll directly.
 */
#include "standard_streams.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "interruption.h"
#include "output_path.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

// Copies until the end of `from`, checking for Ctrl-C between reads.
void copyDescriptor(int from, int to, const std::string& source, const std::string& target) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    throwIfInterrupted();
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    // A signal has broken off the read; the next round checks whether it asks the tool to stop,
    // and reads again if not.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ToolError("cannot read " + source + ": " + std::strerror(errno));
    if (n == 0) return;
    writeAll(to, buffer.data(), static_cast<size_t>(n), target);
  }
}

}  // namespace

void writeAll(int descriptor, const void* bytes, size_t size, const std::string& what) {
  const char* data = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(descriptor, data, size);
    if (n < 0 && errno == EINTR) {
      throwIfInterrupted();
      continue;
    }
    if (n <= 0) throw ToolError("cannot write " + what + ": " + std::strerror(errno));
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  PendingFile output(path);
  writeAll(output.descriptor(), bytes.data(), bytes.size(), isStandardOutput(path) ? "standard output" : path);
  // The last check before the commit, so an interruption during the write still leaves the old
  // file in place.
  throwIfInterrupted();
  output.commit();
}

TemporaryFolder::TemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/lindrel-XXXXXX";
  // mkdtemp overwrites the six X characters in place, so it needs a writable, zero-terminated
  // copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw ToolError("cannot create a temporary folder: " + std::string(std::strerror(errno)));
  path_ = buffer.data();
}

TemporaryFolder::~TemporaryFolder() {
  // Given an error code, remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void spoolStandardInput(const std::string& path) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (file < 0) throw ToolError("cannot create " + path + ": " + std::strerror(errno));
  try {
    copyDescriptor(STDIN_FILENO, file, "standard input", path);
  } catch (...) {
    ::close(file);
    throw;
  }
  // Some file systems report a failed write only on close, so the result counts here.
  if (::close(file) != 0) throw ToolError("cannot write " + path + ": " + std::strerror(errno));
}

void copyFileInto(const std::string& path, int descriptor, const std::string& target) {
  const int file = ::open(path.c_str(), O_RDONLY);
  if (file < 0) throw ToolError("cannot read " + path + ": " + std::strerror(errno));
  try {
    copyDescriptor(file, descriptor, path, target);
  } catch (...) {
    ::close(file);
    throw;
  }
  ::close(file);
}

}  // namespace lindrel::tool
