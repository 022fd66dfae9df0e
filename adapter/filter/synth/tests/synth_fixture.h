// Small stand-ins for the host's clocks and the plug-in, and a fixture that runs blocks.
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "synth_input.h"

// Host time in samples, as a time map answers it.
struct SampleTimeMap : HostTimeMap {
  int64_t samplesAt(int64_t hostTime) override { return hostTime; }
};

struct RecordingSynthPlugin : SynthPlugin {
  // Valid parameter indices are 0 to 36.
  int32_t numParams = 37;
  std::vector<std::pair<int32_t, float>> parameters;
  std::vector<int32_t> programs;
  int32_t getNumParams() override { return numParams; }
  void setParameter(int32_t index, float value) override { parameters.emplace_back(index, value); }
  void setProgram(int32_t index) override { programs.push_back(index); }
};

// deltaFrames, status, first and second data byte.
using Midi = std::tuple<int32_t, int, int, int>;

// Writes the little-endian layout that HostEvent reads: time at byte 0, channel at 5, kind at 6,
// data at 10 and 11, duration at 13. Bytes 4 and 12 stay 0, and a test that needs them sets them
// itself.
inline HostEvent hostEvent(int32_t kind, int32_t time, uint8_t channel, uint8_t data1, uint8_t data2,
                           int32_t duration = 0) {
  HostEvent event;
  auto put32 = [&](int at, uint32_t word) {
    for (int k = 0; k < 4; ++k) event.bytes[at + k] = static_cast<uint8_t>(word >> (8 * k));
  };
  put32(0, static_cast<uint32_t>(time));
  event.bytes[5] = channel;
  put32(6, static_cast<uint32_t>(kind));
  put32(13, static_cast<uint32_t>(duration));
  event.bytes[10] = data1;
  event.bytes[11] = data2;
  return event;
}

// Stores two signed words, low byte first, at bytes 10 and 12. Byte 13 is also the lowest byte of
// the duration, so this suits only kinds that carry no duration.
inline HostEvent wordEvent(int32_t kind, int32_t time, uint8_t channel, int16_t word10, int16_t word12) {
  HostEvent event = hostEvent(kind, time, channel, 0, 0);
  event.bytes[10] = static_cast<uint8_t>(word10);
  event.bytes[11] = static_cast<uint8_t>(static_cast<uint16_t>(word10) >> 8);
  event.bytes[12] = static_cast<uint8_t>(word12);
  event.bytes[13] = static_cast<uint8_t>(static_cast<uint16_t>(word12) >> 8);
  return event;
}

class SynthFixture : public ::testing::Test {
protected:
  SampleTimeMap timeMap;
  RecordingSynthPlugin plugin;
  TransportState transport;
  // Keeps a reference to transport and plugin, so it is declared after them. Tests reset transport
  // by assigning to it, which leaves the reference valid.
  std::unique_ptr<SynthInput> input = std::make_unique<SynthInput>(transport, plugin);

  void startPlaying() {
    // The map is connected first, because the queue converts host times to 0 while it has no time
    // source.
    input->connect(nullptr, &timeMap);
    input->start(0);
  }

  // One block of frames, advancing the stream as streaming does.
  std::vector<Midi> block(int32_t frames) {
    int32_t advance = input->processBlock(frames);
    // Event offsets count from blockPosition, so it moves on only after processBlock has run.
    advanceBlockPosition(transport, advance);
    lastAdvance = advance;
    std::vector<Midi> out;
    MidiEventBlock& events = input->events();
    for (int32_t i = 0; i < events.numEvents; ++i) {
      // midiData holds char, which may be signed, so the casts below bring status bytes such as
      // 0x93 back to 0 to 255.
      auto* event = reinterpret_cast<VstMidiEvent*>(events.events[i]);
      out.emplace_back(event->deltaFrames, static_cast<uint8_t>(event->midiData[0]),
                       static_cast<uint8_t>(event->midiData[1]), static_cast<uint8_t>(event->midiData[2]));
    }
    return out;
  }

  int32_t lastAdvance = 0;
};
