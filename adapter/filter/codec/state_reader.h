// Reads a saved state (the bytes after the version header) whole before anything is applied.
// A state that ends inside a field, or whose counts need more bytes than the stream holds, is
// refused. Memory grows only as bytes arrive, and never beyond the plug-in's own counts.
#pragma once

#include "byte_source.h"
#include "saved_state.h"

enum class StateError {
  none,
  truncated,      // the stream ends before the state's last field
  chunkTooLarge,  // a chunk size that no plug-in call can take
  outOfMemory,
};

const char* stateErrorText(StateError error);

// On success fills state; on error leaves it as it was. Programs beyond counts.programs and
// values beyond counts.params are read and dropped.
StateError readState(ByteSource& source, PluginCounts counts, SavedState& state);
