/*
 * Reduces the entries since the last feed to one maximum per ring, then passes the peaks through a
 * hold. Clip levels are returned unheld. The stored read index makes the next call start where
 * this one ended.
 */
#include "meter_feed.h"

#include <algorithm>

namespace lindrel::editor {
namespace {

void holdPeak(double newest, int blocksSeen, int peakHoldBlocks, double& held, int& count) {
  // An equal peak also restarts the hold.
  if (newest >= held) {
    count = 0;
    held = newest;
    return;
  }
  count += blocksSeen;
  if (count >= peakHoldBlocks) {
    held = newest;
    count = 0;
  }
}

}  // namespace

MeterLevels feedMeters(const MeterFields& fields, int publishIndex) {
  const int readIndex = *fields.meterReadIndex;
  int last = publishIndex;
  // Unwraps the span: in a ring of 8, read 6 and publish 2 give last 10, and the mask visits 6, 7,
  // 0, 1, 2.
  if (last < readIndex) last += kMeterRingSize;

  double clipL = 0.0, clipR = 0.0, peakL = 0.0, peakR = 0.0;
  for (int i = readIndex; i <= last; ++i) {
    const int j = i & (kMeterRingSize - 1);
    clipL = std::max(clipL, fields.clipHistoryL[j]);
    clipR = std::max(clipR, fields.clipHistoryR[j]);
    peakL = std::max(peakL, fields.peakHistoryL[j]);
    peakR = std::max(peakR, fields.peakHistoryR[j]);
  }

  holdPeak(peakL, last - readIndex, fields.peakHoldBlocks, *fields.heldPeakL, *fields.holdCountL);
  holdPeak(peakR, last - readIndex, fields.peakHoldBlocks, *fields.heldPeakR, *fields.holdCountR);
  *fields.meterReadIndex = publishIndex;
  return {clipL, clipR, *fields.heldPeakL, *fields.heldPeakR};
}

}  // namespace lindrel::editor
