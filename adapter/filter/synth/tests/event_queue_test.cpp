// The queue's order and its time conversion.
#include <gtest/gtest.h>

#include "event_queue.h"

namespace {

// Ignores the host time it is given, so a test sets the converted time directly through
// milliseconds.
struct FixedConverter : HostTimeConverter {
  int64_t milliseconds = 0;
  int64_t millisecondsAt(int64_t) override { return milliseconds; }
  int64_t ticksAt(int64_t) override { return 0; }
  int32_t ticksPerQuarterNote() override { return 768; }
  int32_t tempoAt(int64_t) override { return 12000; }
};

struct FixedMap : HostTimeMap {
  int64_t samples = 0;
  int64_t samplesAt(int64_t) override { return samples; }
};

// A controller message whose data2 serves as a tag, so that a test can tell records with equal
// times apart.
QueueRecord midiAt(int32_t time, uint8_t data2) {
  QueueRecord record;
  record.time = time;
  record.status = 0xB0;
  record.data2 = data2;
  return record;
}

}  // namespace

TEST(EventQueue, ConvertsThroughTheMapElseTheConverterElseZero) {
  auto queue = std::make_unique<EventQueue>();
  queue->setSampleRate(44100);
  FixedConverter converter;
  FixedMap map;
  EXPECT_EQ(queue->toSamples(123), 0);
  queue->setTimeSources(&converter, nullptr);
  // 1500 ms at 44100 samples per second is 1500 * 44100 / 1000 = 66150 samples.
  converter.milliseconds = 1500;
  EXPECT_EQ(queue->toSamples(0), 66150);
  converter.milliseconds = 1;  // 44.1 samples, truncated
  EXPECT_EQ(queue->toSamples(0), 44);
  // The converter stays connected and would still give 44, so an answer of 5 shows that the map
  // takes precedence.
  queue->setTimeSources(&converter, &map);
  map.samples = 0x100000005LL;  // the low 32 bits
  EXPECT_EQ(queue->toSamples(0), 5);
  // The low 32 bits, all set, read as a signed -1.
  map.samples = 0xFFFFFFFFLL;
  EXPECT_EQ(queue->toSamples(0), -1);
}

TEST(EventQueue, RecordsComeInTimeOrderEqualTimesInArrivalOrder) {
  auto queue = std::make_unique<EventQueue>();
  // Odd numbers get time 10 and even ones time 20, so 1, 3, 5 must come out before 0, 2, 4 and
  // each group must keep its arrival order.
  for (uint8_t i = 0; i < 6; ++i) queue->addRecord(midiAt(i % 2 ? 10 : 20, i));
  std::vector<int> order;
  int32_t time = 0;
  while (queue->peek(time) == EventQueue::Next::record) order.push_back(queue->popRecord().data2);
  EXPECT_EQ(order, (std::vector<int>{1, 3, 5, 0, 2, 4}));
}

TEST(EventQueue, FullStorageRefusesAndCompactsAfterReading) {
  auto queue = std::make_unique<EventQueue>();
  for (size_t i = 0; i < EventQueue::kReadyCapacity; ++i) ASSERT_TRUE(queue->addRecord(midiAt(int32_t(i), 0)));
  EXPECT_FALSE(queue->addRecord(midiAt(0, 0)));
  // Reading one record frees one place, so the next add succeeds and the count is back at the
  // capacity.
  queue->popRecord();
  EXPECT_TRUE(queue->addRecord(midiAt(1 << 20, 0)));
  EXPECT_EQ(queue->readyCount(), EventQueue::kReadyCapacity);
  queue->reset();
  int32_t time = 0;
  EXPECT_EQ(queue->peek(time), EventQueue::Next::none);
}

TEST(EventQueue, ALoopJumpShiftsReadyRecordsNotBelowZero) {
  auto queue = std::make_unique<EventQueue>();
  queue->addRecord(midiAt(700, 1));
  queue->addRecord(midiAt(300, 2));
  // The shift of -400 takes 700 to 300, and 300 to -100, which is held at 0.
  queue->jumpLoop(-400);
  int32_t time = 0;
  ASSERT_EQ(queue->peek(time), EventQueue::Next::record);
  EXPECT_EQ(time, 0);
  queue->popRecord();
  queue->peek(time);
  EXPECT_EQ(time, 300);
}
