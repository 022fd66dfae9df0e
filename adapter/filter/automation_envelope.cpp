/*
 * Keeps the points sorted by moving nodes out of the caller's list, which ends up empty, and puts
 * the playout cursor back on the first point after each change.
 */
#include "filter/automation_envelope.h"

#include <iterator>

void AutomationEnvelope::insert(Points& added) {
  while (!added.empty()) {
    const uint64_t time = added.front().time;
    const auto point = added.begin();
    if (points.empty() || points.back().time < time) {
      points.splice(points.end(), added, point);
      lastRun = point;
    } else if (time == points.back().time) {
      points.splice(lastRun, added, point);
      lastRun = point;
    } else {
      // Earlier than the last time: the run of the last time stays where it is.
      auto before = lastRun;
      while (before != points.begin() && std::prev(before)->time >= time) --before;
      // Everything from lastRun on is later than this point, so the walk can start there. With 10,
      // 20, 20 held, a new 10 lands in front of the old one.
      points.splice(before, added, point);
    }
  }
  cursor = points.begin();
}

void AutomationEnvelope::flush(uint32_t param, uint64_t start, uint64_t end) {
  points.remove_if([&](const AutomationPoint& point) {
    return point.param == param && start <= point.time && point.time <= end;
  });
  // The point lastRun named may be among those removed, so the run is found anew from the end.
  lastRun = points.end();
  if (!points.empty()) {
    while (lastRun != points.begin() && std::prev(lastRun)->time == points.back().time) --lastRun;
  }
  cursor = points.begin();
}

void AutomationEnvelope::restart() {
  clock = 0;
  cursor = points.begin();
}

uint64_t AutomationEnvelope::clockAdvance(int32_t frames, uint32_t samplesPerSec) {
  if (samplesPerSec == 0 || frames <= 0) return 0;
  // 512 frames at 44100 Hz give 5120000000 / 44100 = 116099, the fraction dropped; the product
  // needs 64 bits.
  const auto product = static_cast<int64_t>(static_cast<double>(frames) * 10000000.0);
  return static_cast<uint64_t>(product / static_cast<int64_t>(samplesPerSec));
}
