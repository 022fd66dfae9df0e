// Per-source settings of the soft-synth input: mute flags and the velocity and key shifts.
// A fixed table, so that events coming due on the block path never allocate; a source that
// finds no room is not recorded and reads as 0 like every absent one.
#pragma once

#include <cstddef>
#include <cstdint>

struct SourceSettings {
  int32_t channelFlags = 0;  // nonzero: the source is muted
  int32_t velocityShiftA = 0;
  int32_t velocityShiftB = 0;
  int32_t keyShiftA = 0;
  int32_t keyShiftB = 0;

  int32_t velocityShift() const { return velocityShiftA + velocityShiftB; }
  int32_t keyShift() const { return keyShiftA + keyShiftB; }
};

class SourceTables {
public:
  static constexpr size_t kCapacity = 256;

  SourceSettings get(int32_t source) const;
  // The settings of source, made on first use; null when the table is full.
  SourceSettings* edit(int32_t source);
  void clear() { used = 0; }

private:
  struct Entry {
    int32_t source;
    SourceSettings settings;
  };
  Entry entries[kCapacity] = {};
  size_t used = 0;
};

// The host's per-source setting message: kind 1 mute flags (old and not mask, or value), 2 to 5
// the shifts; other kinds change nothing.
void applySourceSetting(SourceTables& tables, int32_t kind, int32_t source, uint8_t value, uint8_t mask);
