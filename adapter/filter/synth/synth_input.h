// The soft-synth event input of a filter: the host's transport calls, host events, live MIDI and
// per-source settings feed a queue; each block turns the records that fall due into VST MIDI
// events with their exact sample offsets, and into parameter and program changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "event_queue.h"
#include "source_tables.h"
#include "synth_records.h"
#include "vst2_interface.h"

// What the event input needs of the plug-in.
class SynthPlugin {
public:
  virtual int32_t getNumParams() = 0;
  virtual void setParameter(int32_t index, float value) = 0;
  virtual void setProgram(int32_t index) = 0;

protected:
  ~SynthPlugin() = default;
};

// The filter's stream position, shared with streaming and the VST host wrapper's time info.
struct TransportState {
  int32_t blockPosition = 0;  // samples since the transport started, advanced after each block
  int32_t timeBase = 0;       // sample time of the start
  bool transportStopped = true;
  bool transportChanged = false;
};

// After each block (with what processBlock answered): the 32-bit sample clock wraps.
inline void advanceBlockPosition(TransportState& transport, int32_t advance) {
  transport.blockPosition =
      static_cast<int32_t>(static_cast<uint32_t>(transport.blockPosition) + static_cast<uint32_t>(advance));
}

// The VstEvents layout with room for a block's events.
struct MidiEventBlock {
  static constexpr int32_t kMaxEvents = 511;
  VstInt32 numEvents = 0;
  VstIntPtr reserved = 0;
  VstEvent* events[512] = {};

  VstEvents* asVstEvents() { return reinterpret_cast<VstEvents*>(this); }
};

class SynthInput {
public:
  SynthInput(TransportState& transport, SynthPlugin& plugin);
  SynthInput(const SynthInput&) = delete;
  SynthInput& operator=(const SynthInput&) = delete;

  // Settings of the filter: the stream's sample rate and the descriptor's NRPN switch.
  void setSampleRate(uint32_t samplesPerSecond) { queue.setSampleRate(samplesPerSecond); }
  void setNoNrpnControl(bool passThrough) { noNrpnControl = passThrough; }

  // The host's transport and events (times in host units).
  void connect(HostTimeConverter* converter, HostTimeMap* map) { queue.setTimeSources(converter, map); }
  void disconnect() { queue.setTimeSources(nullptr, nullptr); }
  void start(int64_t hostTime);
  void loop(int64_t startTime, int64_t endTime);
  void stop(int32_t argument);
  // Keeps the kinds the input plays (0 to 7, 12 to 16) and drops the others.
  void addHostEvent(int32_t source, const HostEvent& event);
  void addLiveMidi(int32_t source, const LiveMessage* messages, size_t count);
  void applySourceSetting(int32_t kind, int32_t source, uint8_t value, uint8_t mask);

  // One block of frames: fills events() and answers how far the stream advances (shorter than
  // frames when a loop jump falls inside the block).
  int32_t processBlock(int32_t frames);
  MidiEventBlock& events() { return block; }

  EventQueue& eventQueue() { return queue; }
  SourceTables& sourceTables() { return tables; }
  int32_t programBank() const { return bank; }
  int32_t stopArgument() const { return stopValue; }

private:
  void convertHostEvent(const PendingHostEvent& pending, int32_t time);
  void addMidi(int32_t time, int32_t source, uint8_t status, uint8_t data1, uint8_t data2);
  int32_t deltaFrames(int32_t recordTime, int32_t offset, int32_t advance) const;
  void playMidi(const QueueRecord& record, int32_t offset, int32_t advance);
  VstMidiEvent& appendEvent(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2);

  TransportState& transport;
  SynthPlugin& plugin;
  EventQueue queue;
  SourceTables tables;
  bool noNrpnControl = false;
  int32_t nrpnMsb = 0;
  int32_t nrpnLsb = 0;
  bool rpnSelected = false;
  int32_t bank = 0;
  int32_t stopValue = 0;

  MidiEventBlock block;
  VstMidiEvent storage[512] = {};
};
