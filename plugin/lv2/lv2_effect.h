// The equaliser as the LV2 plug-in runs it: the engine, the program bank and its current program,
// with the effect's rules for a parameter change (the record follows every change, FAT is
// bank-wide and restarts the engine, ResetAll resets), and the control ports followed at the start
// of every run. No LV2 type: the C glue in lv2_plugin.cpp maps the host's calls onto it.
#pragma once

#include <array>
#include <cstdint>

#include "engine/engine_host.h"
#include "engine/equaliser.h"
#include "meter_feed.h"
#include "program_bank.h"

namespace lindrel::lv2 {

class Lv2Effect final : private EngineHost {
public:
  // blockSize is the host's nominal block length, 0 when it gives none.
  Lv2Effect(double sampleRate, int blockSize);
  Lv2Effect(const Lv2Effect&) = delete;
  Lv2Effect& operator=(const Lv2Effect&) = delete;

  // As the VST effect's setParameter without an editor: stores, writes the current record, FAT into
  // every record with a suspend and resume, ResetAll resets. Not a number or infinite: ignored.
  void setParameter(int index, float value);
  void resetAll();
  // The VST suspend, and the resume at the start of the next run, after that run's port values are
  // applied (a VST host sets its parameters before it resumes): every processing state restarts.
  void activate();

  // Audio thread. controls[i] is parameter i's port value (null ports are skipped). A port whose
  // value changed since the last run is applied, in the order a program change applies its record;
  // ResetAll acts when its port rises to 1. Nothing is allocated, locked or asked of the system.
  void followPorts(const float* const* controls);
  void process(const float* const* inputs, float* const* outputs, int frames);
  // The held output peaks (linear) after the blocks run since the last call, as the editor's meters hold them.
  struct Peaks {
    double left, right;
  };
  Peaks heldPeaks();
  int latencySamples() const { return latency; }

  // The whole bank and the current program; restore replaces them and applies the current program.
  const ProgramBank& programs() const { return bank; }
  int currentProgram() const { return current; }
  void restore(const ProgramBank& programs, int program);

  Equaliser& engine() { return equaliser; }

private:
  void applyProgram(int program);
  void notePortValues();

  double sampleRate() override { return rate; }
  int outputLatency() override { return 0; }
  int blockSize() override { return nominalBlock; }
  bool reportsConnectionChanges() override { return false; }
  bool inputConnected(int) override { return true; }
  void setInitialDelay(int samples) override { latency = samples; }
  void reapplyParameter(int index) override;

  double rate;
  int nominalBlock;
  int latency = 0;
  bool resumePending = false;
  int current = 0;
  ProgramBank bank;
  Equaliser equaliser;
  // The port values applied last; a port is applied again only when the host moves it.
  std::array<float, kParameterCount> portSeen{};
  editor::PeakHold hold;
  int meterRead = 1;
  std::uint32_t seenRestarts = 0;
};

}  // namespace lindrel::lv2
