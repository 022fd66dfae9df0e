// What the VST host wrapper reads and writes of the filter that owns it. The filter implements
// it; the wrapper never sees the filter's class.
#pragma once

#include <windows.h>
#include <mmreg.h>

#include <cstdint>

struct PlugDescriptor;
struct IMediaParamsUICallback;

class VstHostOwner {
public:
  virtual int32_t blockSize() const = 0;
  virtual void setBlockSize(int32_t frames) = 0;
  virtual const WAVEFORMATEX& streamFormat() const = 0;
  virtual const WAVEFORMATEX& outputFormat() const = 0;
  virtual int32_t blockPosition() const = 0;
  virtual int32_t timeBase() const = 0;
  virtual bool transportStopped() const = 0;
  // Reads and clears the transport-changed flag.
  virtual bool takeTransportChanged() = 0;
  // From a soft-synth host's tempo map, at a stream time in milliseconds: the position in
  // quarter notes and the tempo in beats per minute, each only when asked for (not null) and
  // the position only when the map has ticks. False, with nothing written, without a map.
  virtual bool hostTempoAt(int64_t milliseconds, double* quarterNotes, double* beatsPerMinute) = 0;
  // The DirectX host's media-parameter UI callback, or null.
  virtual IMediaParamsUICallback* uiCallback() const = 0;
  // The linked property page's program bar is drawn again (after a program change).
  virtual void repaintProgramBar() = 0;
  virtual void markDirty() = 0;
  virtual void rebuildProgramBanks() = 0;
  virtual const PlugDescriptor& descriptor() const = 0;

protected:
  ~VstHostOwner() = default;
};
