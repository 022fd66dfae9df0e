// Counts the allocations through operator new made while `countingAllocations` is set; the
// replacement operators live in allocation_counter.cpp, linked into the test program.
#pragma once

#include <atomic>

extern std::atomic<bool> countingAllocations;
extern std::atomic<int> allocations;
