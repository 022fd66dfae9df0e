// Moves a saved state between the plug-in and its record: collecting walks every program the
// way saving must (and selects the current program again), applying replays a fully read
// record. The filter implements StatePlugin on its VST host wrapper.
#pragma once

#include <cstdint>

#include "byte_source.h"
#include "saved_state.h"
#include "state_reader.h"

class StatePlugin {
public:
  virtual bool programsAreChunks() = 0;
  virtual int32_t getNumPrograms() = 0;
  virtual int32_t getNumParams() = 0;
  virtual int32_t getProgram() = 0;
  virtual void setProgram(int32_t index) = 0;
  virtual void getProgramName(int32_t index, char* name) = 0;  // 64 bytes
  virtual void setProgramName(int32_t index, char* name) = 0;
  virtual float getParameter(int32_t index) = 0;
  virtual void setParameter(int32_t index, float value) = 0;
  virtual int32_t getBankChunk(void** data) = 0;
  virtual void setBankChunk(int32_t size, void* data) = 0;
  // Brackets the walk through the programs (effBeginSetProgram and effEndSetProgram for a VST
  // plug-in), so that a plug-in that designs its sound for each program can wait until the last.
  virtual void beginProgramChanges() {}
  virtual void endProgramChanges() {}

protected:
  ~StatePlugin() = default;
};

SavedState collectState(StatePlugin& plugin);

void applyState(const SavedState& state, StatePlugin& plugin);

// Reads the whole state against the plug-in's counts and applies it only when it is complete;
// on an error the plug-in has not been called to change anything.
StateError loadState(ByteSource& source, StatePlugin& plugin);
