/*
 * Turns transport calls, host events and live MIDI into queue records, and plays those due in each
 * block. processBlock takes items from the queue in time order: a host event is first converted to
 * records, which go back through the queue, and a record then becomes a VST event, a parameter or
 * program change, or a transport change. Record times are on the sample clock, and subtracting the
 * time base and the block position gives a place in the block. The caller moves the block position
 * on by the advance that processBlock returns.
 */
#include "synth_input.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kNrpnMsbController = 99;
constexpr uint8_t kNrpnLsbController = 98;
constexpr uint8_t kRpnMsbController = 101;
constexpr uint8_t kRpnLsbController = 100;
constexpr uint8_t kDataEntryController = 6;
constexpr uint8_t kDataEntryLsbController = 38;
constexpr uint8_t kBankSelectController = 0;
constexpr uint8_t kBankSelectLsbController = 32;
constexpr uint8_t kAllNotesOffController = 123;
constexpr int32_t kProgramsPerBank = 128;
// A data-entry value of 0 to 127 as a parameter value of 0 to 127/128.
constexpr float kDataEntryScale = 0.0078125f;

// The sample clock is 32 bits wide and wraps.
int32_t wrappedDifference(int32_t a, int32_t b) {
  // Subtracting as unsigned keeps the wrap defined: from the largest int32 to the smallest is a
  // difference of 1.
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Saturates where dataByte wraps: 130 becomes 127 here and 2 there.
uint8_t clampData(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 127)); }
uint8_t dataByte(int32_t value) { return static_cast<uint8_t>(value & 0x7F); }

bool isNoteOff(uint8_t status, uint8_t velocity) {
  // In MIDI a note-on with velocity 0 ends the note.
  return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && velocity == 0);
}

}  // namespace

SynthInput::SynthInput(TransportState& transportState, SynthPlugin& synthPlugin)
    : transport(transportState), plugin(synthPlugin) {
  // Set once for good: later blocks change only the storage and the count. The pointers lead into
  // this object, so it must stay in place.
  for (int i = 0; i < 512; ++i) block.events[i] = reinterpret_cast<VstEvent*>(&storage[i]);
}

void SynthInput::start(int64_t hostTime) {
  transport.blockPosition = 0;
  transport.timeBase = queue.toSamples(hostTime);
  transport.transportStopped = false;
  // Everything queued earlier is dropped, so the events of a new run must be added after start.
  // Source settings and the chosen bank are kept.
  queue.reset();
  nrpnMsb = nrpnLsb = 0;
  rpnSelected = false;
  transport.transportChanged = true;
}

void SynthInput::loop(int64_t startTime, int64_t endTime) {
  QueueRecord jump;
  jump.kind = RecordKind::loopJump;
  // The record falls due at the loop's end and carries its start as the value to jump to.
  jump.time = queue.toSamples(endTime);
  jump.source = kTransportSource;
  jump.value = queue.toSamples(startTime);
  queue.addRecord(jump);
  // Host events added from here on wait until the jump has been played, so loop must be called
  // before the events of the next pass are added.
  queue.openGroup();
}

void SynthInput::stop(int32_t argument) {
  // Cleared first, so nothing queued before the stop is played ahead of it.
  queue.reset();
  QueueRecord halt;
  halt.kind = RecordKind::stop;
  halt.source = kTransportSource;
  queue.addRecord(halt);
  stopValue = argument;
}

void SynthInput::addHostEvent(int32_t source, const HostEvent& event) {
  int32_t kind = event.kind();
  // Other kinds are dropped here, before they take up room in the queue.
  if ((kind >= kHostNote && kind <= kHostNrpn) || (kind >= kHostVelocityShiftA && kind <= kHostRawMessage)) {
    queue.addHostEvent(source, event);
  }
}

void SynthInput::addLiveMidi(int32_t source, const LiveMessage* messages, size_t count) {
  // The sender's shifts are applied on arrival, since the records made here carry kLiveSource
  // instead of the sender.
  SourceSettings settings = tables.get(source);
  for (size_t i = 0; i < count; ++i) {
    const LiveMessage& message = messages[i];
    int32_t time = transport.transportStopped ? 0 : std::max(queue.toSamples(message.time), transport.blockPosition);
    uint8_t type = message.status & 0xF0;
    uint8_t data1 = message.data1;
    uint8_t data2 = message.data2;
    if (type == 0x80 || type == 0x90) {
      data1 = clampData(data1 + settings.keyShift());
      // Velocity 0 is left alone, or a shift would turn a note-off into a sounding note.
      if (type == 0x90 && data2 != 0) data2 = clampData(data2 + settings.velocityShift());
    } else if (type == 0xC0) {
      QueueRecord change;
      change.kind = RecordKind::programChange;
      change.time = time;
      change.source = kLiveSource;
      change.data1 = data1;
      // The bank is fixed on arrival, so a bank select that comes later does not alter this
      // change.
      change.value = bank;
      queue.addRecord(change);
      continue;
    } else if (type == 0xB0 && data1 == kBankSelectLsbController) {
      // Bank selects are not passed on as controllers. The low byte alone picks the bank, and it
      // takes effect with the next program change.
      bank = data2;
      continue;
    } else if (type == 0xB0 && data1 == kBankSelectController) {
      continue;
    }
    addMidi(time, kLiveSource, message.status, data1, data2);
  }
}

void SynthInput::applySourceSetting(int32_t kind, int32_t source, uint8_t value, uint8_t mask) {
  ::applySourceSetting(tables, kind, source, value, mask);
}

void SynthInput::addMidi(int32_t time, int32_t source, uint8_t status, uint8_t data1, uint8_t data2) {
  QueueRecord record;
  record.time = time;
  record.source = source;
  record.status = status;
  record.data1 = data1;
  record.data2 = data2;
  queue.addRecord(record);
}

// Runs only when the event falls due, so a shift event affects the events after it and not those
// already converted.
void SynthInput::convertHostEvent(const PendingHostEvent& pending, int32_t time) {
  const HostEvent& event = pending.event;
  int32_t source = pending.source;
  SourceSettings settings = tables.get(source);
  uint8_t channel = event.channel();
  auto status = [channel](int base) { return static_cast<uint8_t>(base + channel); };
  auto controllers = [&](uint8_t msbController, uint8_t lsbController) {
    int32_t parameter = static_cast<uint16_t>(event.word10());
    int32_t value = static_cast<uint16_t>(event.word12());
    // Numbers are split into seven-bit halves: parameter 300 is sent as 2 and 44. All four
    // messages share one time, and the queue keeps their order, so the selection arrives before
    // its data.
    addMidi(time, source, status(0xB0), msbController, dataByte(parameter / 128));
    addMidi(time, source, status(0xB0), lsbController, dataByte(parameter % 128));
    addMidi(time, source, status(0xB0), kDataEntryController, dataByte(value / 128));
    addMidi(time, source, status(0xB0), kDataEntryLsbController, dataByte(value % 128));
  };
  SourceSettings* edited = nullptr;
  switch (event.kind()) {
    case kHostNote: {
      uint8_t key = clampData(event.data1() + settings.keyShift());
      addMidi(time, source, status(0x90), key, clampData(event.data2() + settings.velocityShift()));
      // A negative duration ends the note where it starts, never before.
      int32_t end = queue.toSamples(static_cast<int64_t>(event.time()) + event.duration());
      // The note-off is queued now with the key already shifted, so a later change of the key
      // shift cannot leave the note sounding.
      addMidi(std::max(end, time), source, status(0x80), key, 0);
      break;
    }
    case kHostKeyPressure: addMidi(time, source, status(0xA0), event.data1(), event.data2()); break;
    case kHostController: addMidi(time, source, status(0xB0), event.data1(), event.data2()); break;
    case kHostPatch: {
      QueueRecord change;
      change.kind = RecordKind::programChange;
      change.time = time;
      change.source = source;
      change.data1 = event.data1();
      // A negative bank counts as bank 0; otherwise the low byte is used.
      change.value = event.word12() < 0 ? 0 : event.word12() & 0xFF;
      queue.addRecord(change);
      break;
    }
    case kHostChannelPressure: addMidi(time, source, status(0xD0), event.data2(), 0); break;
    case kHostPitchWheel: {
      // The host's value is centred on 0 and MIDI's on 8192: 0 is sent as low byte 0 and high byte
      // 64.
      int32_t v = std::clamp(event.word10() + 8192, 0, 16383);
      addMidi(time, source, status(0xE0), static_cast<uint8_t>(v % 128), static_cast<uint8_t>(v / 128));
      break;
    }
    case kHostRpn: controllers(kRpnMsbController, kRpnLsbController); break;
    case kHostNrpn: controllers(kNrpnMsbController, kNrpnLsbController); break;
    case kHostVelocityShiftA:
      // With the table full there is no entry to edit, and the setting is dropped.
      if ((edited = tables.edit(source))) edited->velocityShiftA = event.byteValue();
      break;
    case kHostVelocityShiftB:
      if ((edited = tables.edit(source))) edited->velocityShiftB = event.byteValue();
      break;
    case kHostKeyShiftA:
      if ((edited = tables.edit(source))) edited->keyShiftA = event.byteValue();
      break;
    case kHostKeyShiftB:
      if ((edited = tables.edit(source))) edited->keyShiftB = event.byteValue();
      break;
    // The message is passed as given, without key or velocity shifts.
    case kHostRawMessage: addMidi(time, source, event.data1(), event.data2(), event.byte12()); break;
    default: break;
  }
}

VstMidiEvent& SynthInput::appendEvent(int32_t deltaFrames, uint8_t status, uint8_t data1, uint8_t data2) {
  // There is no check for room: the caller must have made sure of a free slot.
  VstMidiEvent& event = storage[block.numEvents++];
  // Slots are reused from block to block, so fields not set below must be cleared of old values.
  std::memset(&event, 0, sizeof event);
  event.type = kVstMidiType;
  event.byteSize = 24;
  event.deltaFrames = deltaFrames;
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>(data1);
  event.midiData[2] = static_cast<char>(data2);
  return event;
}

int32_t SynthInput::deltaFrames(int32_t recordTime, int32_t offset, int32_t advance) const {
  // Inside the part of the block that the current pass of the timeline plays.
  int64_t delta = int64_t{offset} + recordTime - transport.timeBase - transport.blockPosition;
  // A late record plays at the first frame of this part. The inner max keeps the upper bound from
  // falling below the lower one when no frames are left.
  return static_cast<int32_t>(std::clamp<int64_t>(delta, offset, offset + std::max(advance - 1, 0)));
}

void SynthInput::playMidi(const QueueRecord& record, int32_t offset, int32_t advance) {
  // Looked up when the record plays, so muting also affects records already queued.
  bool muted = tables.get(record.source).channelFlags != 0;
  bool controller = (record.status & 0xF0) == 0xB0;
  if (controller && (record.data1 == kRpnMsbController || record.data1 == kRpnLsbController)) {
    // Noted before the mute check, so the selection is followed for muted sources too.
    rpnSelected = true;
  }
  bool nrpnController = record.data1 == kNrpnMsbController || record.data1 == kNrpnLsbController;
  bool dataEntry = record.data1 == kDataEntryController || record.data1 == kDataEntryLsbController;
  // Data entry after an RPN selection belongs to that RPN: it goes to the plug-in.
  if (!noNrpnControl && controller && (nrpnController || (dataEntry && !rpnSelected))) {
    if (muted) return;
    // Raw and live messages may carry any byte; MIDI data is seven bits, so values stay below 1.
    int32_t data = record.data2 & 0x7F;
    if (record.data1 == kNrpnMsbController) nrpnMsb = data;
    if (record.data1 == kNrpnLsbController) nrpnLsb = data;
    // Choosing an NRPN gives later data entry back to the parameters.
    if (nrpnController) rpnSelected = false;
    if (record.data1 == kDataEntryController) {
      // Controllers 99 = 1 and 98 = 2 select parameter 130; data entry of 64 then sets it to 0.5.
      // The data-entry low byte is consumed without effect.
      int32_t index = nrpnMsb * 128 + nrpnLsb;
      if (index < plugin.getNumParams()) plugin.setParameter(index, static_cast<float>(data) * kDataEntryScale);
    }
    return;
  }
  // Note-offs pass even when muted, so notes begun before the mute still end.
  if (muted && !isNoteOff(record.status, record.data2)) return;
  appendEvent(deltaFrames(record.time, offset, advance), record.status, record.data1, record.data2);
}

// Returns the frames played since the last loop jump, or the whole block without one. The jump
// sets the block position itself, so adding the full block length afterwards would overshoot.
int32_t SynthInput::processBlock(int32_t frames) {
  block.numEvents = 0;
  int32_t offset = 0;
  int32_t advance = frames;
  for (;;) {
    int32_t time = 0;
    EventQueue::Next next = queue.peek(time);
    if (next == EventQueue::Next::none) break;
    // Not due until a later block. The sums are 64-bit, so times near the ends of the clock do not
    // overflow.
    if (int64_t{time} - transport.timeBase >= int64_t{transport.blockPosition} + advance) break;
    if (next == EventQueue::Next::hostEvent) {
      // The new records are read back by the next peek, in order with those already waiting.
      convertHostEvent(queue.popHostEvent(), time);
      continue;
    }
    // A full block leaves the rest for the next one, where it plays at once, rather than
    // losing a note-off.
    if (queue.frontRecord().kind == RecordKind::midi && block.numEvents >= MidiEventBlock::kMaxEvents) break;
    QueueRecord record = queue.popRecord();
    switch (record.kind) {
      case RecordKind::midi: playMidi(record, offset, advance); break;
      case RecordKind::loopJump: {
        // Where the jump falls in this block; a late jump counts from the block's start.
        int64_t at = int64_t{record.time} - transport.timeBase - transport.blockPosition;
        int32_t into = static_cast<int32_t>(std::clamp<int64_t>(at, 0, advance));
        offset += into;
        advance -= into;
        // Records still waiting, such as the note-offs of held notes, move to the new pass with
        // the same distance from the jump.
        queue.jumpLoop(int64_t{record.value} - record.time);
        transport.blockPosition = wrappedDifference(record.value, transport.timeBase);
        break;
      }
      case RecordKind::stop: {
        // The record is a copy, so it can still be read after the queue is emptied.
        queue.reset();
        int32_t at = deltaFrames(record.time, offset, advance);
        // Events already gathered for this block are discarded, which also guarantees room for the
        // sixteen below.
        block.numEvents = 0;
        for (int channel = 0; channel < 16; ++channel) {
          appendEvent(at, static_cast<uint8_t>(0xB0 + channel), kAllNotesOffController, 0);
        }
        transport.transportChanged = true;
        transport.transportStopped = true;
        return advance;
      }
      case RecordKind::programChange:
        // Remembered, so a live program change without a bank select stays in this bank.
        bank = record.value;
        // Program 5 in bank 2 is number 261. The call is made at once and carries no frame offset,
        // unlike the events in the block.
        plugin.setProgram(record.data1 + kProgramsPerBank * bank);
        break;
    }
  }
  return advance;
}
