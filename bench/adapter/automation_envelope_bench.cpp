// Building a host's envelope: 1,000,000 points handed over in time order, as AddEnvelope takes
// them (the list made first, then placed under the lock), and points that arrive out of order.
#include <benchmark/benchmark.h>

#include "filter/automation_envelope.h"

namespace {

void appendInTimeOrder(benchmark::State& state) {
  const auto count = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    AutomationEnvelope envelope;
    AutomationEnvelope::Points points;
    for (uint64_t i = 0; i < count; ++i) points.push_back({i * 1000, static_cast<uint32_t>(i % 37), 0.5f});
    envelope.insert(points);
    benchmark::DoNotOptimize(envelope.all().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(appendInTimeOrder)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Each call adds one point just before the last: the walk back from the end is one step.
void insertBeforeTheLast(benchmark::State& state) {
  const auto count = static_cast<uint64_t>(state.range(0));
  for (auto _ : state) {
    AutomationEnvelope envelope;
    AutomationEnvelope::Points last{{count * 1000, 0, 0.5f}};
    envelope.insert(last);
    for (uint64_t i = 0; i < count; ++i) {
      AutomationEnvelope::Points one{{i * 1000, 1, 0.5f}};
      envelope.insert(one);
    }
    benchmark::DoNotOptimize(envelope.all().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(insertBeforeTheLast)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
