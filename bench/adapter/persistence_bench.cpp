// What a host's Save and Load cost with the built plug-in: the adapter's walk through the 64
// programs (each selected, its name and 37 values read, the current one selected again) and the
// bytes made of them, and the load that sets every program's name and values. The walk is what
// holds the audio path's lock.
#include <benchmark/benchmark.h>

#include <vector>

#include "built_plugin.h"
#include "state_transfer.h"
#include "state_writer.h"

namespace {

using bench_plugin::Plugin;

// The plug-in through its VST calls, as the filter's host wrapper reaches it.
class EffectState : public StatePlugin {
public:
  explicit EffectState(AEffect* plugin) : effect(plugin) {}
  bool programsAreChunks() override { return (effect->flags & effFlagsProgramChunks) != 0; }
  int32_t getNumPrograms() override { return effect->numPrograms; }
  int32_t getNumParams() override { return effect->numParams; }
  int32_t getProgram() override {
    return static_cast<int32_t>(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0f));
  }
  void setProgram(int32_t index) override { effect->dispatcher(effect, effSetProgram, index, index, nullptr, 0.0f); }
  void getProgramName(int32_t index, char* name) override {
    effect->dispatcher(effect, effGetProgramNameIndexed, index, -1, name, 0.0f);
  }
  void setProgramName(int32_t index, char* name) override {
    effect->dispatcher(effect, effSetProgramName, index, index, name, 0.0f);
  }
  float getParameter(int32_t index) override { return effect->getParameter(effect, index); }
  void setParameter(int32_t index, float value) override { effect->setParameter(effect, index, value); }
  int32_t getBankChunk(void**) override { return 0; }
  void setBankChunk(int32_t, void*) override {}
  void beginProgramChanges() override { effect->dispatcher(effect, effBeginSetProgram, 0, 0, nullptr, 0.0f); }
  void endProgramChanges() override { effect->dispatcher(effect, effEndSetProgram, 0, 0, nullptr, 0.0f); }

private:
  AEffect* effect;
};

// The plug-in for a benchmark, or null (the benchmark then reports the failure).
AEffect* loaded(benchmark::State& state, const Plugin& plugin) {
  if (!plugin.effect) state.SkipWithError("the plug-in did not load");
  return plugin.effect;
}

void walkForSave(benchmark::State& state) {
  Plugin plugin(512);
  if (!loaded(state, plugin)) return;
  EffectState effect(plugin.effect);
  for (auto _ : state) benchmark::DoNotOptimize(collectState(effect));
}
BENCHMARK(walkForSave)->Unit(benchmark::kMicrosecond);

void save(benchmark::State& state) {
  Plugin plugin(512);
  if (!loaded(state, plugin)) return;
  EffectState effect(plugin.effect);
  for (auto _ : state) benchmark::DoNotOptimize(encodeState(collectState(effect)));
}
BENCHMARK(save)->Unit(benchmark::kMicrosecond);

void load(benchmark::State& state) {
  Plugin plugin(512);
  if (!loaded(state, plugin)) return;
  EffectState effect(plugin.effect);
  const std::vector<uint8_t> bytes = encodeState(collectState(effect));
  for (auto _ : state) {
    MemorySource source(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(loadState(source, effect));
  }
}
BENCHMARK(load)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
