// What the editor needs of the effect it edits, and nothing more: parameter values, the automated
// change, reset, latency, and read-only views of the response curves and the meter rings. The
// effect implements it; the editor sees neither the effect nor the Equaliser.
#pragma once

#include <array>
#include <cstdint>

#include "engine/band_set.h"
#include "engine/meter_ring.h"

namespace lindrel::editor {

// The curves the response display draws: the total first, then the bands in panel order; each
// kCurvePoints long and rewritten by the effect whenever a parameter changes.
using ResponseCurves = std::array<const double*, 1 + kBandCount>;

// The meter rings as the audio path publishes them (kMeterRingSize entries each); the editor
// reads up to the published index only.
struct MeterRings {
  const double* peakL;
  const double* peakR;
  const double* clipL;
  const double* clipR;
};

class EditorEffect {
public:
  // The stored normalised value, and the derived engineering value the fields show.
  virtual float parameter(int index) = 0;
  virtual double parameterValue(int index) = 0;
  // A user's change: set and reported to the host, which records it.
  virtual void automateParameter(int index, float value) = 0;
  virtual void resetAllParameters() = 0;

  virtual double processingLatencyMs() = 0;
  virtual int processingLatencySamples() = 0;
  virtual void reportLatencyToHost() = 0;

  virtual ResponseCurves responseCurves() = 0;
  // Brings the arrays of responseCurves up to date with the last parameter changes.
  virtual void refreshResponseCurves() = 0;
  virtual MeterRings meterRings() = 0;
  virtual int meterPublishIndex() = 0;  // read with acquire: the entries up to it are complete
  virtual int meterReadIndex() = 0;
  virtual void setMeterReadIndex(int index) = 0;
  virtual int peakHoldBlocks() = 0;
  // Changes at every suspend and resume; the editor then restarts its held peaks.
  virtual std::uint32_t meterRestarts() = 0;

protected:
  ~EditorEffect() = default;
};

}  // namespace lindrel::editor
