/*
 * Checks a time-sorted list of parameter changes that is played block by block, either up to a
 * given stop time or by a clock that advances with the frames played. Both ways share one playout
 * position: a point is applied once, when the block's end lies past its time, and comes round
 * again after a restart or a flush. The helpers collect the applied pairs in order, so the tests
 * compare sequence as well as values. Times are in units of 100 ns.
 */
#include "filter/automation_envelope.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Applied = std::vector<std::pair<uint32_t, float>>;

void add(AutomationEnvelope& envelope, std::initializer_list<AutomationPoint> points) {
  AutomationEnvelope::Points list(points);
  envelope.insert(list);
}

Applied playStamped(AutomationEnvelope& envelope, int64_t stop) {
  Applied applied;
  envelope.playUntilStopTime(stop, [&](uint32_t param, float value) { applied.emplace_back(param, value); });
  return applied;
}

Applied playClocked(AutomationEnvelope& envelope, int32_t frames, uint32_t rate) {
  Applied applied;
  envelope.playByClock(frames, rate, [&](uint32_t param, float value) { applied.emplace_back(param, value); });
  return applied;
}

}  // namespace

TEST(AutomationEnvelope, KeepsPointsSortedWithTheNewestFirstAmongEqualTimes) {
  AutomationEnvelope envelope;
  add(envelope, {{300, 1, 0.3f}, {100, 1, 0.1f}, {200, 2, 0.2f}});
  add(envelope, {{200, 3, 0.9f}});
  std::vector<uint32_t> order;
  for (const AutomationPoint& point : envelope.all()) order.push_back(point.param);
  // Times 100, 200, 200, 300: parameter 3 was added after parameter 2 at the same time, so it
  // stands before it.
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 2, 1}));
  // Two points for one parameter at one time: the first added is applied last and stays.
  AutomationEnvelope same;
  add(same, {{50, 7, 0.25f}});
  add(same, {{50, 7, 0.75f}});
  EXPECT_EQ(playStamped(same, 51), (Applied{{7, 0.75f}, {7, 0.25f}}));
}

TEST(AutomationEnvelope, StampedBlocksApplyThePointsBeforeTheirStopTime) {
  AutomationEnvelope envelope;
  add(envelope, {{100000, 5, 0.5f}, {200000, 6, 0.6f}});
  EXPECT_TRUE(playStamped(envelope, 100000).empty()) << "a point at the stop time belongs to the next block";
  EXPECT_EQ(playStamped(envelope, 100001), (Applied{{5, 0.5f}}));
  // A negative stop time applies nothing and leaves the position alone: the point at 200000 is
  // still there for the next call.
  EXPECT_TRUE(playStamped(envelope, -1).empty());
  EXPECT_EQ(playStamped(envelope, 1000000), (Applied{{6, 0.6f}}));
  EXPECT_TRUE(playStamped(envelope, 2000000).empty()) << "each point once";
  envelope.restart();
  EXPECT_EQ(playStamped(envelope, 1000000).size(), 2u);
}

TEST(AutomationEnvelope, UnstampedBlocksAdvanceTheClockByTheirLength) {
  // The advance is frames * 10000000 / rate: 441 frames at 44100 Hz give exactly 100000, and 1
  // frame gives 226.76, cut to 226. A rate of 0 gives no advance instead of a division by zero.
  EXPECT_EQ(AutomationEnvelope::clockAdvance(441, 44100), 100000u);
  EXPECT_EQ(AutomationEnvelope::clockAdvance(1, 44100), 226u) << "truncated";
  EXPECT_EQ(AutomationEnvelope::clockAdvance(512, 96000), 53333u);
  EXPECT_EQ(AutomationEnvelope::clockAdvance(512, 0), 0u);
  // 2^32 / 10^7 s at 44100 Hz is about 18.9 million frames: the advance keeps all its bits.
  EXPECT_EQ(AutomationEnvelope::clockAdvance(20000000, 44100), 4535147392ull);

  AutomationEnvelope envelope;
  add(envelope, {{100000, 1, 0.1f}, {100001, 2, 0.2f}});
  EXPECT_TRUE(playClocked(envelope, 440, 44100).empty());
  EXPECT_EQ(playClocked(envelope, 1, 44100), (Applied{}));
  EXPECT_EQ(envelope.playoutClock(), 99999u) << "440 frames give 99773, one more 226";
  // The clock goes from 99999 to 100225 and passes both points in one block. Truncation happens
  // per block, so 440 + 1 frames end at 99999 where a single block of 441 reaches 100000.
  EXPECT_EQ(playClocked(envelope, 1, 44100), (Applied{{1, 0.1f}, {2, 0.2f}}));
  envelope.restart();
  EXPECT_EQ(envelope.playoutClock(), 0u);
  EXPECT_EQ(playClocked(envelope, 441, 44100), Applied{}) << "the clock reaches 100000, not past it";
  EXPECT_EQ(playClocked(envelope, 441, 44100).size(), 2u);
}

TEST(AutomationEnvelope, FlushRemovesOneParametersPointsInAnInclusiveRange) {
  AutomationEnvelope envelope;
  add(envelope, {{10, 1, 0.1f}, {20, 1, 0.2f}, {20, 1, 0.2f}, {30, 1, 0.3f}, {20, 2, 0.5f}});
  EXPECT_EQ(playStamped(envelope, 15).size(), 1u);
  // Takes out three points, the two equal ones at 20 and the one at 30; parameter 2 at 20 stays.
  envelope.flush(1, 20, 30);
  EXPECT_EQ(playStamped(envelope, 100), (Applied{{1, 0.1f}, {2, 0.5f}})) << "playout starts again at the first point";
  envelope.flush(1, 0, UINT64_MAX);
  envelope.flush(9, 0, UINT64_MAX);
  ASSERT_EQ(envelope.all().size(), 1u);
  EXPECT_EQ(envelope.all().front().param, 2u);
  envelope.flush(2, 21, 19);
  EXPECT_EQ(envelope.all().size(), 1u) << "an empty range removes nothing";
}

// Past 2^32 x 100 ns (7 min 9.5 s) every point still waits for its own time, stamped or not.
TEST(AutomationEnvelope, LongSessionsPlayEachPointAtItsTime) {
  constexpr uint64_t kTenMinutes = 6000000000ull;
  constexpr uint64_t kThreeHours = 108000000000ull;
  for (bool stamped : {true, false}) {
    SCOPED_TRACE(stamped ? "time stamps" : "no time stamps");
    AutomationEnvelope envelope;
    add(envelope, {{kTenMinutes, 1, 0.1f}, {kThreeHours, 2, 0.2f}});
    // A block up to a time (the clock's blocks: as many whole frames at 44100 Hz as fit), or
    // just past it (two frames more).
    auto until = [&](uint64_t time, int64_t extra) {
      if (stamped) return playStamped(envelope, static_cast<int64_t>(time) + extra);
      if (extra > 0) return playClocked(envelope, 2, 44100);
      // One frame is 100000 / 441 = 226.76 units. Rounding frames and advance down leaves the
      // clock less than 228 short of the time, hence the bound of 300 below. One more frame adds
      // just 226 and might not get past the time; two add 453 and do.
      const uint64_t frames = (time - envelope.playoutClock()) * 441 / 100000;
      Applied applied = playClocked(envelope, static_cast<int32_t>(frames), 44100);
      EXPECT_LE(envelope.playoutClock(), time);
      EXPECT_GT(envelope.playoutClock() + 300, time);
      return applied;
    };
    EXPECT_TRUE(until(kTenMinutes, 0).empty());
    EXPECT_EQ(until(kTenMinutes, 1), (Applied{{1, 0.1f}}));
    EXPECT_TRUE(until(kThreeHours, 0).empty());
    EXPECT_EQ(until(kThreeHours, 1), (Applied{{2, 0.2f}}));
  }
}

// Appending in time order takes the short way; later and earlier points, equal times and
// flushes in between must still leave the one order.
TEST(AutomationEnvelope, AppendedAndInsertedPointsKeepOneOrder) {
  AutomationEnvelope envelope;
  add(envelope, {{10, 1, 0}, {20, 2, 0}, {20, 3, 0}, {20, 4, 0}, {15, 5, 0}, {20, 6, 0}, {5, 7, 0}, {30, 8, 0}});
  add(envelope, {{30, 9, 0}, {25, 10, 0}});
  auto order = [&] {
    std::vector<uint32_t> params;
    for (const AutomationPoint& point : envelope.all()) params.push_back(point.param);
    return params;
  };
  EXPECT_EQ(order(), (std::vector<uint32_t>{7, 1, 5, 6, 4, 3, 2, 10, 9, 8}));
  // With both points at 30 gone, parameter 10 at 25 is the last one. The next point added, 11 at
  // 25, ties with it and must go before it, not at the end.
  envelope.flush(9, 30, 30);
  envelope.flush(8, 30, 30);
  add(envelope, {{25, 11, 0}, {20, 12, 0}, {40, 13, 0}});
  EXPECT_EQ(order(), (std::vector<uint32_t>{7, 1, 5, 12, 6, 4, 3, 2, 11, 10, 13}));
  // Empties the envelope, since the parameters used are 1 to 13; adding must then work from
  // nothing again.
  for (uint32_t param = 0; param < 14; ++param) envelope.flush(param, 0, UINT64_MAX);
  add(envelope, {{3, 1, 0}, {3, 2, 0}, {1, 3, 0}});
  EXPECT_EQ(order(), (std::vector<uint32_t>{3, 2, 1}));
}
