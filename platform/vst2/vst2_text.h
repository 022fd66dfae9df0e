// Bounded text copies into buffers the host owns.
#pragma once

#include <cstddef>
#include <cstring>

// Copies at most capacity - 1 characters and a terminator; writes no byte past them.
inline void copyText(char* destination, const char* source, std::size_t capacity) {
  if (!destination || capacity == 0) return;
  std::size_t length = source ? std::strlen(source) : 0;
  if (length > capacity - 1) length = capacity - 1;
  std::memcpy(destination, source ? source : "", length);
  destination[length] = 0;
}
