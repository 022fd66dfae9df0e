/*
 * Times the adapter's logic without audio or a real plug-in: scheduling notes through the synth
 * input, and encoding and decoding a saved bank. Stub time map and plug-in types keep outside work
 * out of the figures, and the bank is the same for saving and loading.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "state_reader.h"
#include "state_writer.h"
#include "synth_input.h"

namespace {

// Host time is taken as samples already, so the conversion costs nothing.
struct SampleTimeMap : HostTimeMap {
  int64_t samplesAt(int64_t hostTime) override { return hostTime; }
};

struct NullPlugin : SynthPlugin {
  int32_t getNumParams() override { return 37; }
  void setParameter(int32_t, float) override {}
  void setProgram(int32_t) override {}
};

HostEvent note(int32_t time, uint8_t key) {
  HostEvent event;
  // Stores the time in the first four bytes, lowest first: 512 becomes 0, 2, 0, 0.
  for (int k = 0; k < 4; ++k) event.bytes[k] = static_cast<uint8_t>(static_cast<uint32_t>(time) >> (8 * k));
  event.bytes[10] = key;
  event.bytes[11] = 100;
  event.bytes[13] = 200;  // duration
  return event;
}

// One 512-frame block with a given number of notes starting in it (and as many ending).
void synthBlock(benchmark::State& state) {
  SampleTimeMap map;
  NullPlugin plugin;
  TransportState transport;
  auto input = std::make_unique<SynthInput>(transport, plugin);
  input->connect(nullptr, &map);
  input->start(0);
  int32_t notes = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    // Spreads the starts inside the block: with 16 notes, note 1 falls at 512 / 17 = 30 and note
    // 15 at 451.
    for (int32_t i = 0; i < notes; ++i) input->addHostEvent(1, note(transport.blockPosition + i * 512 / (notes + 1), uint8_t(i)));
    benchmark::DoNotOptimize(input->processBlock(512));
    transport.blockPosition += 512;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(synthBlock)->Arg(0)->Arg(16)->Arg(128);

SavedState equaliserBank() {
  SavedState bank;
  bank.numParams = 37;
  bank.programs.resize(64);
  for (SavedProgram& program : bank.programs) program.values.assign(37, 0.5f);
  return bank;
}

void saveBank(benchmark::State& state) {
  SavedState bank = equaliserBank();
  for (auto _ : state) benchmark::DoNotOptimize(encodeState(bank));
}
BENCHMARK(saveBank);

void loadBank(benchmark::State& state) {
  // Encoded once outside the loop, so only reading is timed.
  std::vector<uint8_t> bytes = encodeState(equaliserBank());
  for (auto _ : state) {
    MemorySource source(bytes.data(), bytes.size());
    SavedState read;
    benchmark::DoNotOptimize(readState(source, {64, 37}, read));
  }
}
BENCHMARK(loadBank);

}  // namespace

BENCHMARK_MAIN();
