// The soft-synth host's clocks, as the event logic and the VST host wrapper use them. The
// Windows side wraps the host's COM interfaces in these; times are plain integers here.
#pragma once

#include <cstdint>

// The host's tempo map.
struct HostTimeConverter {
  virtual int64_t millisecondsAt(int64_t hostTime) = 0;
  virtual int64_t ticksAt(int64_t milliseconds) = 0;
  virtual int32_t ticksPerQuarterNote() = 0;
  // The tempo of the map's entry at a tick time, in hundredths of a beat per minute.
  virtual int32_t tempoAt(int64_t ticks) = 0;

protected:
  ~HostTimeConverter() = default;
};

// The host's conversion of its own time to samples.
struct HostTimeMap {
  virtual int64_t samplesAt(int64_t hostTime) = 0;

protected:
  ~HostTimeMap() = default;
};
