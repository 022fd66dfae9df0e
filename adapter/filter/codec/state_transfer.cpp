/*
 * Copies a plug-in's state into a record and plays a record back into it, as one bank chunk or
 * program by program. Parameter calls name no program and act on the selected one, so both walks
 * select each program before touching its values. Loading joins the two halves: the stream is
 * parsed into a local record, which is then applied.
 */
#include "state_transfer.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t countOf(int32_t n) { return n > 0 ? static_cast<uint32_t>(n) : 0; }

}  // namespace

SavedState collectState(StatePlugin& plugin) {
  SavedState state;
  state.isChunk = plugin.programsAreChunks();
  int32_t current = plugin.getProgram();
  if (state.isChunk) {
    void* data = nullptr;
    int32_t size = plugin.getBankChunk(&data);
    if (size > 0 && data) {
      const uint8_t* bytes = static_cast<const uint8_t*>(data);
      // The record takes its own copy here, before the next call into the plug-in that owns the
      // buffer.
      state.chunk.assign(bytes, bytes + size);
    }
    plugin.setProgram(current);
  } else {
    int32_t numPrograms = plugin.getNumPrograms();
    int32_t numParams = plugin.getNumParams();
    state.numParams = countOf(numParams);
    state.programs.resize(countOf(numPrograms));
    plugin.beginProgramChanges();
    for (int32_t p = 0; p < numPrograms; ++p) {
      SavedProgram& program = state.programs[static_cast<size_t>(p)];
      plugin.setProgram(p);
      plugin.getProgramName(p, program.name);
      program.values.resize(state.numParams);
      for (int32_t i = 0; i < numParams; ++i) program.values[static_cast<size_t>(i)] = plugin.getParameter(i);
    }
    // Selected again inside the bracket, so that a plug-in which waits for the end finds the
    // original program current, not the last one walked.
    plugin.setProgram(current);
    plugin.endProgramChanges();
  }
  // A negative program becomes a huge unsigned number, -1 turning into 4294967295, which the range
  // check in applyState then passes over.
  state.currentProgram = static_cast<uint32_t>(current);
  return state;
}

void applyState(const SavedState& state, StatePlugin& plugin) {
  if (state.isChunk) {
    // A plug-in is never handed a null chunk, not even an empty one.
    uint8_t empty = 0;
    void* data = state.chunk.empty() ? &empty : const_cast<uint8_t*>(state.chunk.data());
    plugin.setBankChunk(static_cast<int32_t>(state.chunk.size()), data);
  } else {
    plugin.beginProgramChanges();
    for (size_t p = 0; p < state.programs.size(); ++p) {
      const SavedProgram& program = state.programs[p];
      int32_t index = static_cast<int32_t>(p);
      char name[kProgramNameBytes] = {};
      // At most 63 bytes go into a zeroed array, so the name ends in NUL even if the record's does
      // not.
      std::memcpy(name, program.name, strnlen(program.name, kProgramNameBytes - 1));
      plugin.setProgram(index);
      plugin.setProgramName(index, name);
      for (size_t i = 0; i < program.values.size(); ++i) plugin.setParameter(static_cast<int32_t>(i), program.values[i]);
    }
  }
  // A stored program the plug-in does not have (or a negative one) is not selected.
  if (state.currentProgram < countOf(plugin.getNumPrograms())) {
    plugin.setProgram(static_cast<int32_t>(state.currentProgram));
  }
  // Closed only after the final selection, for the same reason as in collectState.
  if (!state.isChunk) plugin.endProgramChanges();
}

StateError loadState(ByteSource& source, StatePlugin& plugin) {
  PluginCounts counts{countOf(plugin.getNumPrograms()), countOf(plugin.getNumParams())};
  SavedState state;
  StateError error = readState(source, counts, state);
  if (error == StateError::none) applyState(state, plugin);
  return error;
}
