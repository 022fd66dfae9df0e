// Where a saved state is read from: an IStream on Windows, a byte array in tests and fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

class ByteSource {
public:
  virtual ~ByteSource() = default;
  // Copies up to n bytes into dst and answers how many arrived; fewer than n means the end.
  virtual size_t read(void* dst, size_t n) = 0;
  // Bytes still to come, when the source can tell (IStream::Stat or a seek); otherwise empty.
  virtual std::optional<uint64_t> remaining() const { return std::nullopt; }
};

// A source over bytes held in memory. With knowsSize false it behaves like a stream that cannot
// tell its length, so the reader's bounded-piece path is exercised too.
class MemorySource : public ByteSource {
public:
  MemorySource(const void* data, size_t count, bool sizeKnown = true)
      : bytes(static_cast<const uint8_t*>(data)), size(count), knowsSize(sizeKnown) {}

  size_t read(void* dst, size_t n) override {
    size_t count = n < size - position ? n : size - position;
    if (count > 0) std::memcpy(dst, bytes + position, count);
    position += count;
    return count;
  }
  std::optional<uint64_t> remaining() const override {
    if (!knowsSize) return std::nullopt;
    return size - position;
  }
  size_t consumed() const { return position; }

private:
  const uint8_t* bytes;
  size_t size;
  size_t position = 0;
  bool knowsSize;
};
