/*
 * Keeps the points sorted as they are spliced in or removed. Each such change puts the cursor back
 * to the first point, so it never refers to a removed node, and points already played are applied
 * again by the next block that ends after them.
 */
#include "filter/automation_envelope.h"

void AutomationEnvelope::insert(Points& added) {
  while (!added.empty()) {
    const uint32_t time = added.front().time;
    auto before = points.begin();
    while (before != points.end() && before->time < time) ++before;
    points.splice(before, added, added.begin());
  }
  cursor = points.begin();
}

void AutomationEnvelope::flush(uint32_t param, uint64_t start, uint64_t end) {
  points.remove_if([&](const AutomationPoint& point) {
    const uint64_t time = point.time;
    return point.param == param && start <= time && time <= end;
  });
  cursor = points.begin();
}

void AutomationEnvelope::restart() {
  clock = 0;
  cursor = points.begin();
}

uint32_t AutomationEnvelope::clockAdvance(int32_t frames, uint32_t samplesPerSec) {
  if (samplesPerSec == 0) return 0;
  // 512 frames at 44100 Hz: 5120000000 / 44100 gives 116099, the fraction dropped.
  const auto product = static_cast<int64_t>(static_cast<double>(frames) * 10000000.0);
  return static_cast<uint32_t>(static_cast<uint64_t>(product / static_cast<int64_t>(samplesPerSec)));
}
