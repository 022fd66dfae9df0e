// A plug-in host stand-in: programs of parameters and names, an optional chunk, and a log of
// the calls that change it. Out-of-range indexes are ignored as the real host ignores them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "preset_transfer.h"

// Equality compares name, values and chunk, so a NaN parameter makes a program unequal even to its
// own copy.
struct FakeProgram {
  std::string name;
  std::vector<float> parameters;
  std::vector<uint8_t> chunk;
  bool operator==(const FakeProgram&) const = default;
};

// Gathers what a load can change in one comparable value, so a copy taken beforehand shows whether
// a refused file altered anything.
struct FakeState {
  int32_t current = 0;
  std::vector<FakeProgram> programs;
  std::vector<uint8_t> bankChunk;
  bool operator==(const FakeState&) const = default;
};

class FakePlugin : public fx::PresetTarget {
public:
  FakePlugin(int32_t pluginId, int programs, int parameters, bool programChunks = false)
      : id(pluginId), chunks(programChunks), params(parameters) {
    for (int p = 0; p < programs; ++p) {
      FakeProgram program{"Program " + std::to_string(p + 1), {}, {}};
      // Values run from 0.0 to 1.0 and differ between neighbouring programs: program 1, parameter
      // 5 gives 12 % 11 = 1, so 0.1.
      for (int i = 0; i < parameters; ++i) program.parameters.push_back(static_cast<float>((p * 7 + i) % 11) / 10.0f);
      // The first byte is the program's index, which tells the chunks apart.
      program.chunk = {static_cast<uint8_t>(p), 0xAB, 0xCD};
      state.programs.push_back(program);
    }
    state.bankChunk = {1, 2, 3, 4, 5};
  }

  int32_t uniqueId() override { return id; }
  bool programChunks() override { return chunks; }
  int32_t getNumParams() override { return params; }
  int32_t getNumPrograms() override { return static_cast<int32_t>(state.programs.size()); }
  int32_t getProgram() override { return state.current; }
  void setProgram(int32_t index) override {
    if (index >= 0 && index < getNumPrograms()) state.current = index;
    // Logged even when the index is ignored: with 8 programs, setProgram(9) keeps the selection
    // but still appears in the log.
    log.push_back("setProgram " + std::to_string(index));
  }
  void currentProgramName(char* name) override {
    // Clearing 64 bytes and copying at most 63 leaves a terminator for a name of any length.
    std::memset(name, 0, 64);
    std::strncpy(name, program().name.c_str(), 63);
  }
  void setProgramName(int32_t index, char* name) override {
    if (index >= 0 && index < getNumPrograms()) state.programs[static_cast<size_t>(index)].name = name;
    log.push_back("setProgramName " + std::to_string(index) + " " + name);
  }
  float getParameter(int32_t index) override {
    return index >= 0 && index < params ? program().parameters[static_cast<size_t>(index)] : 0.0f;
  }
  void setParameter(int32_t index, float value) override {
    if (index >= 0 && index < params) program().parameters[static_cast<size_t>(index)] = value;
    log.push_back("setParameter " + std::to_string(index));
  }
  int32_t getChunk(bool isProgram, void** data) override {
    // Hands out a pointer into the live vector, so the caller must copy the bytes before a
    // setChunk call replaces them.
    std::vector<uint8_t>& chunk = isProgram ? program().chunk : state.bankChunk;
    *data = chunk.data();
    return static_cast<int32_t>(chunk.size());
  }
  void setChunk(bool isProgram, int32_t size, void* data) override {
    // Expects size to be zero or more and data to cover that many bytes.
    const auto* first = static_cast<const uint8_t*>(data);
    (isProgram ? program().chunk : state.bankChunk).assign(first, first + size);
    log.push_back(std::string("setChunk ") + (isProgram ? "program" : "bank"));
  }
  void programRecordApplied() override { log.push_back("programRecordApplied"); }
  void refreshProgramNames() override { log.push_back("refreshProgramNames"); }
  void rebuildProgramBanks() override { log.push_back("rebuildProgramBanks"); }

  // Needs at least one program. The selection starts at 0 and setProgram refuses indexes outside
  // the list, so it stays valid from then on.
  FakeProgram& program() { return state.programs[static_cast<size_t>(state.current)]; }

  int32_t id;
  bool chunks;
  int32_t params;
  FakeState state;
  // Holds the changing calls and hooks in the order they arrive; the getters add nothing.
  std::vector<std::string> log;
};
