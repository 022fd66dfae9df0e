/*
 * Merges two sorted arrays into one stream of things to play. Host events keep their host time
 * until they reach the front, where peek converts them to samples, while records carry sample
 * times from the start. The reader calls peek and then the pop that matches its answer, as the
 * pops do not check for an empty queue. A loop jump moves reading to the next group and shifts the
 * records still waiting.
 */
#include "event_queue.h"

#include <algorithm>

void EventQueue::setTimeSources(HostTimeConverter* timeConverter, HostTimeMap* timeMap) {
  converter = timeConverter;
  map = timeMap;
  // The cached front time came from the old sources and must be worked out again.
  frontConverted = false;
}

int32_t EventQueue::toSamples(int64_t hostTime) const {
  // Keeps the low 32 bits, so the sample clock wraps: 2^32 + 5 becomes 5. The converter path below
  // saturates instead.
  if (map) return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(map->samplesAt(hostTime))));
  if (converter) {
    double milliseconds = static_cast<double>(converter->millisecondsAt(hostTime));
    // 1000 ms at 48000 samples per second give 48000.
    double samples = milliseconds * 0.001 * static_cast<double>(sampleRate);
    // Truncated, and kept inside the 32-bit sample clock.
    samples = std::clamp(samples, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    return static_cast<int32_t>(samples);
  }
  return 0;
}

bool EventQueue::addHostEvent(int32_t source, const HostEvent& event) {
  if (pendingEnd == kPendingCapacity) {
    if (pendingBegin == 0) return false;
    // Popping only moves the begin index, so the space before it is reclaimed here, once the end
    // reaches the capacity.
    std::move(pending + pendingBegin, pending + pendingEnd, pending);
    pendingEnd -= pendingBegin;
    pendingBegin = 0;
  }
  size_t at = pendingEnd;
  int32_t time = event.time();
  // Insertion from the back. Stopping at an equal time keeps arrival order, and stopping at
  // another group keeps a new pass behind the old one even if its host times are lower.
  while (at > pendingBegin && pending[at - 1].group == newestGroup && pending[at - 1].event.time() > time) {
    pending[at] = pending[at - 1];
    --at;
  }
  pending[at] = {newestGroup, source, event};
  ++pendingEnd;
  // The new event became the front, so the cached time belongs to another event.
  if (at == pendingBegin) frontConverted = false;
  return true;
}

bool EventQueue::addRecord(const QueueRecord& record) {
  if (readyEnd == kReadyCapacity) {
    if (readyBegin == 0) return false;
    std::move(ready + readyBegin, ready + readyEnd, ready);
    readyEnd -= readyBegin;
    readyBegin = 0;
  }
  size_t at = readyEnd;
  while (at > readyBegin && ready[at - 1].time > record.time) {
    ready[at] = ready[at - 1];
    --at;
  }
  ready[at] = record;
  ++readyEnd;
  return true;
}

void EventQueue::openGroup() { ++newestGroup; }

void EventQueue::reset() {
  readyBegin = readyEnd = 0;
  pendingBegin = pendingEnd = 0;
  readGroup = newestGroup = 0;
  frontConverted = false;
}

void EventQueue::dropFinishedGroups() {
  while (pendingBegin < pendingEnd && pending[pendingBegin].group < readGroup) {
    ++pendingBegin;
    frontConverted = false;
  }
}

EventQueue::Next EventQueue::peek(int32_t& time) {
  dropFinishedGroups();
  bool host = pendingBegin < pendingEnd && pending[pendingBegin].group == readGroup;
  if (host && !frontConverted) {
    frontTime = toSamples(pending[pendingBegin].event.time());
    frontConverted = true;
  }
  bool record = readyBegin < readyEnd;
  // With the record first on equal times, everything a host event was turned into for this sample
  // is played before the next host event is converted.
  if (record && (!host || ready[readyBegin].time <= frontTime)) {
    time = ready[readyBegin].time;
    return Next::record;
  }
  if (host) {
    time = frontTime;
    return Next::hostEvent;
  }
  return Next::none;
}

PendingHostEvent EventQueue::popHostEvent() {
  frontConverted = false;
  return pending[pendingBegin++];
}

QueueRecord EventQueue::popRecord() { return ready[readyBegin++]; }

void EventQueue::jumpLoop(int64_t shift) {
  for (size_t i = readyBegin; i < readyEnd; ++i) {
    int64_t moved = static_cast<int64_t>(ready[i].time) + shift;
    // Clamping keeps the records in order. With a shift of -1000, records at 900 and 1200 move to
    // 0 and 200.
    ready[i].time = static_cast<int32_t>(std::clamp<int64_t>(moved, 0, INT32_MAX));
  }
  ++readGroup;
  // Keeps new events out of a group that reading has already passed.
  newestGroup = std::max(newestGroup, readGroup);
  dropFinishedGroups();
}
