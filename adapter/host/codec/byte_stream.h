// Byte sources that know how many bytes are left (so a reader never allocates beyond them)
// and byte sinks, over open stdio files or memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace fx {

class ByteSource {
public:
  virtual ~ByteSource() = default;
  virtual std::size_t remaining() const = 0;
  // Reads exactly size bytes, or nothing and false when fewer are left.
  virtual bool read(void* data, std::size_t size) = 0;
  virtual bool skip(std::size_t size) = 0;
};

class MemorySource : public ByteSource {
public:
  MemorySource(const void* data, std::size_t size) : bytes(static_cast<const uint8_t*>(data)), left(size) {}
  std::size_t remaining() const override { return left; }
  bool read(void* data, std::size_t size) override;
  bool skip(std::size_t size) override;

private:
  const uint8_t* bytes;
  std::size_t left;
};

// Reads from the file's current position; what remains is the file's size from there. A file
// whose size cannot be told (a pipe) counts as empty.
class FileSource : public ByteSource {
public:
  explicit FileSource(std::FILE* file);
  std::size_t remaining() const override { return left; }
  bool read(void* data, std::size_t size) override;
  bool skip(std::size_t size) override;

private:
  std::FILE* file;
  std::size_t left = 0;
};

class ByteSink {
public:
  virtual ~ByteSink() = default;
  virtual bool write(const void* data, std::size_t size) = 0;
};

class MemorySink : public ByteSink {
public:
  bool write(const void* data, std::size_t size) override;
  std::vector<uint8_t> bytes;
};

class FileSink : public ByteSink {
public:
  explicit FileSink(std::FILE* f) : file(f) {}
  bool write(const void* data, std::size_t size) override;

private:
  std::FILE* file;
};

}  // namespace fx
