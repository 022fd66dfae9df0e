#include "meter_feed.h"

#include <gtest/gtest.h>

#include <array>

namespace lindrel::editor {
namespace {

// The effect's meter fields as plain data, as the audio path leaves them.
struct MeterRings {
  std::array<double, kMeterRingSize> peakL{}, peakR{}, clipL{}, clipR{};
  int readIndex = 1;
  int publishIndex = 0;
  double heldPeakL = 0.0, heldPeakR = 0.0;
  int holdCountL = 0, holdCountR = 0;
  int peakHoldBlocks = 100;

  void block(double left, double right) {
    publishIndex = (publishIndex + 1) % kMeterRingSize;
    const auto j = static_cast<std::size_t>(publishIndex);
    peakL[j] = left;
    peakR[j] = right;
    clipL[j] = left >= 1.0 ? 1.0 : 0.0;
    clipR[j] = right >= 1.0 ? 1.0 : 0.0;
  }
  MeterLevels feed() {
    return feedMeters({peakL.data(), peakR.data(), clipL.data(), clipR.data(), &readIndex, peakHoldBlocks,
                       &heldPeakL, &heldPeakR, &holdCountL, &holdCountR},
                      publishIndex);
  }
};

TEST(MeterFeed, CollectsTheHighestOfTheNewBlocksAndClips) {
  MeterRings rings;
  rings.readIndex = 0;
  rings.block(0.25, 0.1);
  rings.block(1.0, 0.5);
  rings.block(0.3, 0.2);
  const MeterLevels levels = rings.feed();
  EXPECT_EQ(levels.clipL, 1.0);
  EXPECT_EQ(levels.clipR, 0.0);
  EXPECT_EQ(levels.heldPeakL, 1.0);
  EXPECT_EQ(levels.heldPeakR, 0.5);
  EXPECT_EQ(rings.readIndex, 3);

  // Nothing new: only the last published entry is seen again.
  const MeterLevels again = rings.feed();
  EXPECT_EQ(again.clipL, 0.0);
  EXPECT_EQ(again.heldPeakL, 1.0);
  EXPECT_EQ(rings.holdCountL, 0);

  // A click on a meter restarts the held peaks: the next feed holds the newest block peaks.
  rings.heldPeakL = rings.heldPeakR = 0.0;
  rings.block(0.05, 0.06);
  const MeterLevels restarted = rings.feed();
  EXPECT_EQ(restarted.heldPeakL, 0.3);
  EXPECT_EQ(restarted.heldPeakR, 0.2);
  rings.heldPeakL = rings.heldPeakR = 0.0;
  EXPECT_EQ(rings.feed().heldPeakL, 0.05);
}

TEST(MeterFeed, HeldPeakStaysForTheHoldTimeThenDropsToTheNewest) {
  MeterRings rings;
  rings.readIndex = 0;
  rings.block(0.5, 0.5);
  rings.feed();
  // The first feed after it sees the 0.5 block again (both ends are read) and restarts the count.
  for (int feed = 0; feed < 10; ++feed) {
    for (int b = 0; b < 10; ++b) rings.block(0.1, 0.2);
    EXPECT_EQ(rings.feed().heldPeakL, 0.5) << feed;
  }
  EXPECT_EQ(rings.holdCountL, 90);
  for (int b = 0; b < 10; ++b) rings.block(0.1 + 0.01 * b, 0.2);
  const MeterLevels dropped = rings.feed();
  EXPECT_DOUBLE_EQ(dropped.heldPeakL, 0.19);
  EXPECT_EQ(rings.holdCountL, 0);
}

TEST(MeterFeed, WrappedIndicesCollectBothEndsOfTheRing) {
  MeterRings rings;
  rings.peakL[250] = 0.7;
  rings.peakR[3] = 0.9;
  rings.clipL[255] = 1.0;
  rings.peakL[4] = 3.0;  // past the publish index: not read
  rings.readIndex = 250;
  rings.publishIndex = 3;
  const MeterLevels levels = rings.feed();
  EXPECT_EQ(levels.heldPeakL, 0.7);
  EXPECT_EQ(levels.heldPeakR, 0.9);
  EXPECT_EQ(levels.clipL, 1.0);
  EXPECT_EQ(rings.readIndex, 3);

  // The hold counts the blocks across the wrap: 250 to 3 is 9 entries apart.
  rings.heldPeakL = 2.0;
  rings.readIndex = 250;
  rings.feed();
  EXPECT_EQ(rings.holdCountL, 9);
}

}  // namespace
}  // namespace lindrel::editor
