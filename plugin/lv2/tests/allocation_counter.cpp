/*
 * Replaces the global operator new and delete with malloc and free, counting each new while the
 * flag is set.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

std::atomic<bool> countingAllocations{false};
std::atomic<int> allocations{0};

void* operator new(std::size_t size) {
  if (countingAllocations) ++allocations;
  // Zero bytes become one, because malloc(0) may return null and that would look like a failure.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
