/*
 * Reads from memory and stdio files within a known byte count, and appends or writes bytes to the
 * matching sinks. Both sources compare a request with that count before touching any data, so one
 * that asks for too much fails with the position unmoved. The file source measures its count once,
 * when constructed, and from then on just lowers it.
 */
#include "byte_stream.h"

#include <cstring>

namespace fx {

bool MemorySource::read(void* data, std::size_t size) {
  if (size > left) return false;
  // An empty source may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (size > 0) std::memcpy(data, bytes, size);
  bytes += size;
  left -= size;
  return true;
}

bool MemorySource::skip(std::size_t size) {
  if (size > left) return false;
  bytes += size;
  left -= size;
  return true;
}

FileSource::FileSource(std::FILE* f) : file(f) {
  if (file == nullptr) return;
  const long start = std::ftell(file);
  if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return;
  const long end = std::ftell(file);
  if (std::fseek(file, start, SEEK_SET) != 0 || end < start) return;
  left = static_cast<std::size_t>(end - start);
}

bool FileSource::read(void* data, std::size_t size) {
  if (size > left) return false;
  if (size > 0 && std::fread(data, 1, size, file) != size) {
    // After a short read the position is uncertain, so a zero count refuses further non-empty
    // requests.
    left = 0;
    return false;
  }
  left -= size;
  return true;
}

bool FileSource::skip(std::size_t size) {
  if (size > left) return false;
  // Whole-long steps keep a large skip from overflowing fseek's offset.
  std::size_t toSkip = size;
  while (toSkip > 0) {
    const std::size_t step = toSkip < 0x40000000u ? toSkip : 0x40000000u;
    if (std::fseek(file, static_cast<long>(step), SEEK_CUR) != 0) {
      left = 0;
      return false;
    }
    toSkip -= step;
  }
  left -= size;
  return true;
}

bool MemorySink::write(const void* data, std::size_t size) {
  const auto* first = static_cast<const uint8_t*>(data);
  bytes.insert(bytes.end(), first, first + size);
  return true;
}

bool FileSink::write(const void* data, std::size_t size) {
  return file != nullptr && std::fwrite(data, 1, size, file) == size;
}

}  // namespace fx
