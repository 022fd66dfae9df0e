// Drives the soft-synth input with an arbitrary run of host calls and blocks: every block must
// hold at most 511 events (16 after a stop), each inside the block and well formed.
#include <cstdlib>
#include <cstring>

#include "synth_input.h"

namespace {

// The scale stays 1 here, so a host time is its own sample time.
struct ScaledTimeMap : HostTimeMap {
  int64_t scale = 1;
  int64_t samplesAt(int64_t hostTime) override { return hostTime * scale; }
};

struct CountingPlugin : SynthPlugin {
  int32_t getNumParams() override { return 37; }
  void setParameter(int32_t index, float value) override {
    // Parameter values come from seven-bit data divided by 128, so the largest is 127/128 and 1.0
    // is already an error.
    if (index < 0 || index >= 37 || value < 0.0f || value >= 1.0f) std::abort();
  }
  void setProgram(int32_t) override {}
};

class Bytes {
public:
  Bytes(const uint8_t* data, size_t size) : data(data), size(size) {}
  bool empty() const { return at >= size; }
  // Reading past the end gives zeros, so the last operation of a short input still completes.
  uint8_t byte() { return at < size ? data[at++] : 0; }
  int32_t word() {
    uint32_t w = 0;
    // Lowest byte first: 1, 2, 0, 0 gives 513.
    for (int k = 0; k < 4; ++k) w |= static_cast<uint32_t>(byte()) << (8 * k);
    return static_cast<int32_t>(w);
  }
  int32_t small() { return static_cast<int32_t>(byte()) | static_cast<int32_t>(byte()) << 8; }

private:
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScaledTimeMap map;
  static CountingPlugin plugin;
  static TransportState transport;
  // Kept for the whole process and reused, so state has to be cleared at the start of each run.
  static SynthInput* input = new SynthInput(transport, plugin);
  transport = {};
  input->connect(nullptr, &map);
  // The stop empties the queue and leaves its own record for the one-frame block. The source
  // tables are not touched by a stop and are cleared separately.
  input->stop(0);
  input->processBlock(1);
  input->sourceTables().clear();

  Bytes in(data, size);
  while (!in.empty()) {
    // Each pass takes at least this byte, so the loop ends with the input.
    switch (in.byte() % 8) {
      // One bit chooses between any 32-bit time and one of 0 to 65535, which block positions can
      // reach more easily.
      case 0: input->start(in.byte() & 1 ? in.word() : in.small()); break;
      case 1: {
        int64_t start = in.byte() & 1 ? in.word() : in.small();
        // The end is never before the start, and a zero-length loop is possible.
        input->loop(start, start + in.small());
        break;
      }
      case 2: input->stop(in.word()); break;
      case 3:
      case 4: {
        HostEvent event;
        for (uint8_t& b : event.bytes) b = in.byte();
        event.bytes[6] %= 18;
        event.bytes[7] = event.bytes[8] = event.bytes[9] = 0;
        // Only four sources are used, so events, live messages and settings often meet on the same
        // one.
        input->addHostEvent(in.byte() % 4, event);
        break;
      }
      case 5: {
        // Braces evaluate left to right, so the bytes are read in field order.
        LiveMessage message{in.small(), in.byte(), static_cast<uint8_t>(in.byte() & 0x7F),
                            static_cast<uint8_t>(in.byte() & 0x7F)};
        input->addLiveMidi(in.byte() % 4, &message, 1);
        break;
      }
      // Kinds run from 0 to 6, which includes 0 and 6, the two just outside the accepted range.
      case 6: input->applySourceSetting(in.byte() % 7, in.byte() % 4, in.byte(), in.byte()); break;
      case 7: {
        // 0 to 4096 frames, so empty blocks are tried too.
        int32_t frames = in.small() % 4097;
        int32_t advance = input->processBlock(frames);
        if (advance < 0 || advance > frames) std::abort();
        MidiEventBlock& events = input->events();
        // The count is checked before it bounds the walk over the pointers.
        if (events.numEvents < 0 || events.numEvents > MidiEventBlock::kMaxEvents) std::abort();
        for (int32_t i = 0; i < events.numEvents; ++i) {
          const VstMidiEvent* event = reinterpret_cast<const VstMidiEvent*>(events.events[i]);
          if (event->type != kVstMidiType || event->byteSize != 24) std::abort();
          // An empty block has no frame to lie inside, so only the lower bound holds there.
          if (event->deltaFrames < 0 || (frames > 0 && event->deltaFrames >= frames)) std::abort();
        }
        // The advance is used and not the block length, because a loop jump has already set a new
        // position.
        advanceBlockPosition(transport, advance);
        break;
      }
    }
  }
  return 0;
}
