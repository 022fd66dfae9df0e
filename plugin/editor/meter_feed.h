// The editor's collection of the meter entries published by the audio path since its last visit,
// with the held peaks; the clip indicators are fed from the result.
#pragma once

#include "engine/meter_ring.h"

namespace lindrel::editor {

using lindrel::kMeterRingSize;

// The held peaks and the blocks counted since each was taken; the editor owns them. The effect's
// suspend and resume restart them (all zero), a click on a meter restarts the peaks only.
struct PeakHold {
  double heldPeakL = 0.0, heldPeakR = 0.0;
  int holdCountL = 0, holdCountR = 0;
};

// Pointers into the effect's rings and the editor's hold; the feed reads the rings and updates the rest.
struct MeterFields {
  const double* peakHistoryL;  // kMeterRingSize entries each
  const double* peakHistoryR;
  const double* clipHistoryL;
  const double* clipHistoryR;
  int* meterReadIndex;
  int peakHoldBlocks;
  double* heldPeakL;
  double* heldPeakR;
  int* holdCountL;
  int* holdCountR;
};

struct MeterLevels {
  double clipL;
  double clipR;
  double heldPeakL;
  double heldPeakR;
};

// publishIndex is the effect's meterPublishIndex, read once by the caller. Both ends of the span
// from the read index to it are visited, so a feed without new blocks repeats the last entry.
MeterLevels feedMeters(const MeterFields& fields, int publishIndex);

}  // namespace lindrel::editor
