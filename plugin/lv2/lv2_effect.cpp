/*
 * Runs the equaliser with its program bank and turns moved control ports into parameter changes.
 * Port moves, program loads and resets go through setParameter, which updates the engine and the
 * bank together. portSeen links ports and bank: it holds what a port last said, or what a newly
 * applied program would show there, so a port at rest leaves the program alone. followPorts comes
 * before process, as it also carries out the resume that activate put off.
 */
#include "lv2_effect.h"

#include <cmath>

#include "engine/program_layout.h"
#include "factory_programs.h"
#include "lv2_ports.h"
#include "parameter_rules.h"

namespace lindrel::lv2 {

Lv2Effect::Lv2Effect(double sampleRate, int blockSize)
    : rate(sampleRate), nominalBlock(blockSize), equaliser(*this) {
  // As the VST effect starts: the factory programs, program 1 applied, suspended.
  fillFactoryProgramBank(bank.data());
  applyProgram(0);
  // Comes last because applying a program can restart the engine, which would leave it resumed.
  equaliser.suspend();
}

void Lv2Effect::setParameter(int index, float value) {
  if (index == kResetAll) {
    if (std::isfinite(value)) resetAll();  // the plug-in has no editor of its own to leave the reset to
    return;
  }
  if (storeParameter(equaliser, bank, current, index, value) == ParameterChange::Restart) {
    equaliser.suspend();
    equaliser.resume();
  }
}

// portSeen keeps the other ports' values, so ports that have not moved do not undo the reset on
// the next run.
void Lv2Effect::resetAll() {
  for (const auto& [index, value] : kResetAllValues) setParameter(index, value);
  equaliser.suspend();
  equaliser.resume();
}

void Lv2Effect::reapplyParameter(int index) {
  if (const auto value = recordedValue(bank, current, index)) setParameter(index, *value);
}

void Lv2Effect::activate() {
  equaliser.suspend();
  resumePending = true;
}

void Lv2Effect::applyProgram(int program) {
  current = program;
  // A copy, since setParameter writes to the bank while the loop still reads the record.
  const EqProgram record = bank[program];
  for (int index : kProgramApplyOrder) {
    const int slot = programSlotOf(index);
    if (slot >= 0) setParameter(index, record.values[slot]);
  }
  latency = equaliser.latencySamples();
  notePortValues();
}

void Lv2Effect::notePortValues() {
  for (int index = 0; index < kParameterCount; ++index) {
    const int slot = programSlotOf(index);
    portSeen[index] = slot >= 0 ? exactPortValue(index, bank[current].values[slot]) : 0.0f;
  }
}

void Lv2Effect::restore(const ProgramBank& programs, int program) {
  bank = programs;
  applyProgram(ProgramBank::contains(program) ? program : 0);
}

void Lv2Effect::followPorts(const float* const* controls) {
  for (int index : kProgramApplyOrder) {
    if (!controls[index]) continue;
    const float x = *controls[index];
    // NaN equals nothing, so it needs its own test; an infinity goes on and is clamped to the
    // port's range by normalisedOf.
    if (x == portSeen[index] || std::isnan(x)) continue;
    portSeen[index] = x;
    setParameter(index, static_cast<float>(normalisedOf(index, x)));
  }
  if (const float* reset = controls[kResetAll]) {
    const float x = *reset;
    if (!std::isnan(x)) {
      // Acts on the rising edge: port values 0, 1, 1, 0, 1 over five runs reset twice.
      if (x >= 0.5f && portSeen[kResetAll] < 0.5f) resetAll();
      portSeen[kResetAll] = x;
    }
  }
  if (resumePending) {
    // The host's settings before the first block count as set before the resume, as a VST host sets them.
    resumePending = false;
    equaliser.resume();
  }
  latency = equaliser.latencySamples();
}

void Lv2Effect::process(const float* const* inputs, float* const* outputs, int frames) {
  equaliser.processReplacing(inputs, outputs, frames);
}

Lv2Effect::Peaks Lv2Effect::heldPeaks() {
  const std::uint32_t restarts = equaliser.meterRestarts();
  if (restarts != seenRestarts) {
    // The held peaks date from before the restart, so they are dropped and reading goes on from
    // the engine's own read index.
    hold = {};
    seenRestarts = restarts;
    meterRead = equaliser.meterReadIndex.load(std::memory_order_relaxed);
  }
  const int publish = equaliser.meterPublishIndex.load(std::memory_order_acquire);
  const editor::MeterFields fields{equaliser.peakHistoryL, equaliser.peakHistoryR, equaliser.clipHistoryL,
                                   equaliser.clipHistoryR, &meterRead,             equaliser.peakHoldBlocks(),
                                   &hold.heldPeakL,        &hold.heldPeakR,        &hold.holdCountL,
                                   &hold.holdCountR};
  editor::feedMeters(fields, publish);
  return {hold.heldPeakL, hold.heldPeakR};
}

}  // namespace lindrel::lv2
