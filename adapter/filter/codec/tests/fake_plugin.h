// A plug-in side held in memory: programs of named values, a bank chunk, and a count of every
// call that could change it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "state_transfer.h"

// Plays the plug-in side so that saving and loading can be tested without a built plug-in. The
// getters answer from public fields that a test can set directly. Each setter adds to changes
// before it acts, so a test can prove that a refused load made no changing call. Parameter access
// goes to the program that current selects, so setProgram has to come first.
struct FakePlugin : StatePlugin {
  struct Program {
    std::string name;
    std::vector<float> values;
  };
  std::vector<Program> programs;
  int32_t current = 0;
  bool chunks = false;
  std::vector<uint8_t> chunk;
  int changes = 0;

  FakePlugin(int32_t numPrograms, int32_t numParams) {
    for (int32_t p = 0; p < numPrograms; ++p) {
      programs.push_back({"Program " + std::to_string(p), std::vector<float>(static_cast<size_t>(numParams))});
      // Program 2, parameter 5 gets 205 / 8192. The divisor is a power of two, so the float is
      // exact and tests can compare for equality.
      for (int32_t i = 0; i < numParams; ++i) programs.back().values[static_cast<size_t>(i)] = float(p * 100 + i) / 8192.0f;
    }
  }

  bool programsAreChunks() override { return chunks; }
  int32_t getNumPrograms() override { return static_cast<int32_t>(programs.size()); }
  int32_t getNumParams() override { return programs.empty() ? 0 : static_cast<int32_t>(programs[0].values.size()); }
  int32_t getProgram() override { return current; }
  void setProgram(int32_t index) override {
    ++changes;
    // An index out of range is counted but leaves current alone.
    if (index >= 0 && index < getNumPrograms()) current = index;
  }
  void getProgramName(int32_t index, char* name) override {
    // Writes 63 bytes at most, so the caller's buffer must already hold a zero in its 64th.
    std::strncpy(name, programs[static_cast<size_t>(index)].name.c_str(), 63);
  }
  void setProgramName(int32_t index, char* name) override {
    ++changes;
    programs[static_cast<size_t>(index)].name = name;
  }
  float getParameter(int32_t index) override { return programs[static_cast<size_t>(current)].values[static_cast<size_t>(index)]; }
  void setParameter(int32_t index, float value) override {
    ++changes;
    programs[static_cast<size_t>(current)].values[static_cast<size_t>(index)] = value;
  }
  int32_t getBankChunk(void** data) override {
    *data = chunk.data();
    return static_cast<int32_t>(chunk.size());
  }
  void setBankChunk(int32_t size, void* data) override {
    ++changes;
    chunk.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
};
