// The soft-synth input's time-ordered queue: host events waiting in groups (one per pass of the
// host timeline between loop jumps, each sorted by host time) and ready records sorted by sample
// time; equal times keep their arrival order. Fixed storage: nothing is allocated once built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_time.h"
#include "synth_records.h"

struct PendingHostEvent {
  uint32_t group;
  int32_t source;
  HostEvent event;
};

class EventQueue {
public:
  static constexpr size_t kReadyCapacity = 4096;
  static constexpr size_t kPendingCapacity = 4096;

  void setTimeSources(HostTimeConverter* converter, HostTimeMap* map);
  HostTimeConverter* timeConverter() const { return converter; }
  HostTimeMap* timeMap() const { return map; }
  void setSampleRate(uint32_t samplesPerSecond) { sampleRate = samplesPerSecond; }
  // A host time in samples: through the time map, else the converter's milliseconds, else 0.
  int32_t toSamples(int64_t hostTime) const;

  // Both false when the queue is full; the event or record is then dropped.
  bool addHostEvent(int32_t source, const HostEvent& event);
  bool addRecord(const QueueRecord& record);
  // Host events from now on belong to the next pass of the timeline.
  void openGroup();
  // Discards everything, leaving one empty group.
  void reset();

  enum class Next { none, hostEvent, record };
  // Which comes next and at what sample time: the reading group's first host event or the
  // first ready record, the record first when both fall on one sample.
  Next peek(int32_t& time);
  PendingHostEvent popHostEvent();
  const QueueRecord& frontRecord() const { return ready[readyBegin]; }
  QueueRecord popRecord();
  // After a loop jump: every ready record moves by shift (not below 0); reading goes on to the
  // next group.
  void jumpLoop(int64_t shift);

  size_t readyCount() const { return readyEnd - readyBegin; }
  size_t pendingCount() const { return pendingEnd - pendingBegin; }

private:
  void dropFinishedGroups();

  HostTimeConverter* converter = nullptr;
  HostTimeMap* map = nullptr;
  uint32_t sampleRate = 0;

  QueueRecord ready[kReadyCapacity];
  size_t readyBegin = 0;
  size_t readyEnd = 0;

  PendingHostEvent pending[kPendingCapacity];
  size_t pendingBegin = 0;
  size_t pendingEnd = 0;
  uint32_t readGroup = 0;
  uint32_t newestGroup = 0;
  // The reading group's first host event, converted once.
  bool frontConverted = false;
  int32_t frontTime = 0;
};
