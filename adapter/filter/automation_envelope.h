// The media-parameter automation points of one filter, sorted by time, and their playout: each
// block applies the points that fall before its end, judged by the block's stop time or, for
// blocks without time stamps, by a clock the blocks' lengths advance.
#pragma once

#include <cstdint>
#include <list>

struct AutomationPoint {
  uint64_t time = 0;  // a reference time (100-ns units), taken unsigned
  uint32_t param = 0;
  float value = 0.0f;
};

class AutomationEnvelope {
public:
  using Points = std::list<AutomationPoint>;

  AutomationEnvelope() = default;
  // The cursor points into the list: the envelope stays where it was made.
  AutomationEnvelope(const AutomationEnvelope&) = delete;
  AutomationEnvelope& operator=(const AutomationEnvelope&) = delete;

  // Takes the points in their order, each before the first held point whose time is not less
  // than its own (among equal times the newest comes first); playout starts again at the first.
  // A point at or after the last time costs O(1), so a host's time-ordered envelopes go in at
  // once; others are placed by walking back from the end. Nothing is allocated here: the caller
  // builds the list.
  void insert(Points& points);
  // Removes the points of param with start <= time <= end, all compared unsigned.
  void flush(uint32_t param, uint64_t start, uint64_t end);

  // Streaming starts: the clock goes back to 0 and playout to the first point.
  void restart();

  // Applies, through apply(param, value), the points from the cursor whose time is below stop
  // (none when stop is negative).
  template <typename Apply>
  void playUntilStopTime(int64_t stop, Apply&& apply) {
    if (stop < 0) return;
    while (cursor != points.end() && cursor->time < static_cast<uint64_t>(stop)) {
      apply(cursor->param, cursor->value);
      ++cursor;
    }
  }

  // Advances the clock by frames at samplesPerSec, then applies the points below it.
  template <typename Apply>
  void playByClock(int32_t frames, uint32_t samplesPerSec, Apply&& apply) {
    clock += clockAdvance(frames, samplesPerSec);
    while (cursor != points.end() && cursor->time < clock) {
      apply(cursor->param, cursor->value);
      ++cursor;
    }
  }

  // 100-ns units in frames at samplesPerSec; 0 without a rate.
  static uint64_t clockAdvance(int32_t frames, uint32_t samplesPerSec);

  uint64_t playoutClock() const { return clock; }
  const Points& all() const { return points; }

private:
  Points points;
  Points::iterator cursor = points.end();
  // The first of the points that share the last time (end when there are none): a point at that
  // time goes in before it.
  Points::iterator lastRun = points.end();
  uint64_t clock = 0;
};
