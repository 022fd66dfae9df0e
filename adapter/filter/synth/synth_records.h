// The records of the soft-synth event input: what the host hands in and what waits in the queue.
#pragma once

#include <cstdint>
#include <cstring>

enum class RecordKind : uint8_t { midi = 0, loopJump = 1, stop = 2, programChange = 3 };

constexpr int32_t kLiveSource = 0xFFFF;
constexpr int32_t kTransportSource = -1;

// One record of the time-ordered queue; time in samples, absolute.
struct QueueRecord {
  RecordKind kind = RecordKind::midi;
  int32_t time = 0;
  int32_t source = 0;
  uint8_t status = 0;  // MIDI; program change: program in data1
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  int32_t value = 0;  // loop jump: target time; program change: bank
};

// A host event as the host's event list hands it out: 20 bytes whose fields overlap.
struct HostEvent {
  uint8_t bytes[20] = {};

  int32_t time() const { return static_cast<int32_t>(word32(0)); }
  uint8_t byteValue() const { return bytes[4]; }
  uint8_t channel() const { return bytes[5] & 0x0F; }
  int32_t kind() const { return static_cast<int32_t>(word32(6)); }
  uint8_t data1() const { return bytes[10]; }
  uint8_t data2() const { return bytes[11]; }
  uint8_t byte12() const { return bytes[12]; }
  int16_t word10() const { return static_cast<int16_t>(bytes[10] | bytes[11] << 8); }
  int16_t word12() const { return static_cast<int16_t>(bytes[12] | bytes[13] << 8); }
  int32_t duration() const { return static_cast<int32_t>(word32(13)); }

private:
  uint32_t word32(int at) const {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  }
};

// Host event kinds.
enum HostEventKind : int32_t {
  kHostNote = 0,
  kHostKeyPressure = 1,
  kHostController = 2,
  kHostPatch = 3,
  kHostChannelPressure = 4,
  kHostPitchWheel = 5,
  kHostRpn = 6,
  kHostNrpn = 7,
  kHostVelocityShiftA = 12,
  kHostVelocityShiftB = 13,
  kHostKeyShiftA = 14,
  kHostKeyShiftB = 15,
  kHostRawMessage = 16,
};

// One short message of live input: status, first and second data byte.
struct LiveMessage {
  int64_t time = 0;  // host time
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
};
