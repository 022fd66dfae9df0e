// Bounded text copies between our records and buffers the host owns.
#pragma once

#include <cstddef>

// Copies at most capacity - 1 characters and a terminator. Reads no further than
// that either, so an unterminated source is safe.
inline void copyText(char* destination, const char* source, std::size_t capacity) {
  if (!destination || capacity == 0) return;
  std::size_t length = 0;
  if (source)
    while (length < capacity - 1 && source[length]) {
      destination[length] = source[length];
      ++length;
    }
  destination[length] = 0;
}
