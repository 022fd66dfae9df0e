// A filter's saved state as a record: the plug-in's bank chunk, or every program's name and
// parameter values; and the program selected when it was saved.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kProgramNameBytes = 64;

struct SavedProgram {
  char name[kProgramNameBytes] = {};  // NUL-terminated, at most 63 characters when read
  std::vector<float> values;
};

struct SavedState {
  bool isChunk = false;
  std::vector<uint8_t> chunk;          // chunk form
  uint32_t numParams = 0;              // program form: values written per program
  std::vector<SavedProgram> programs;  // program form
  uint32_t currentProgram = 0;
};

// What the loaded plug-in can take; a stream's programs and parameters beyond these are read
// and dropped.
struct PluginCounts {
  uint32_t programs = 0;
  uint32_t params = 0;
};
