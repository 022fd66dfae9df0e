// Per block of stereo audio, all seven bands on, FAT off and on: the plug-in's processReplacing alone, and the
// adapter's block path around it (16-bit or float interleaved data split into the channels,
// automation playout, the plug-in in place, the channels written back). The difference is the
// adapter's own cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "filter/automation_envelope.h"
#include "filter/sample_conversion.h"
#include "built_plugin.h"
#include "vst2_interface.h"

namespace {

using bench_plugin::Plugin;

// A channel on a cache line, as the filter allocates its channel buffers.
struct ChannelDeleter {
  void operator()(float* data) const { ::operator delete[](data, std::align_val_t{64}); }
};
using Channel = std::unique_ptr<float[], ChannelDeleter>;
Channel newChannel(int32_t frames) { return Channel(new (std::align_val_t{64}) float[static_cast<size_t>(frames)]()); }

struct Block {
  explicit Block(int32_t framesIn) : frames(framesIn), left(newChannel(frames)), right(newChannel(frames)) {
    pcm.resize(static_cast<size_t>(frames) * 2);
    floats.resize(static_cast<size_t>(frames) * 2);
    for (size_t k = 0; k < pcm.size(); ++k) {
      const double value = 0.5 * std::sin(0.01 * static_cast<double>(k)) + 0.1 * std::sin(0.37 * static_cast<double>(k));
      pcm[k] = static_cast<int16_t>(value * 32767.0);
      floats[k] = static_cast<float>(value);
    }
    for (int32_t k = 0; k < frames; ++k) {
      left[static_cast<size_t>(k)] = floats[2 * static_cast<size_t>(k)];
      right[static_cast<size_t>(k)] = floats[2 * static_cast<size_t>(k) + 1];
    }
  }
  int32_t frames;
  std::vector<int16_t> pcm;
  std::vector<float> floats;
  Channel left;
  Channel right;
};

void pluginAlone(benchmark::State& state) {
  const auto frames = static_cast<int32_t>(state.range(0));
  Plugin plugin(frames, state.range(1) != 0);
  if (!plugin.effect) {
    state.SkipWithError("the plug-in did not load");
    return;
  }
  Block block(frames);
  // Fresh input every block, as the adapter path gives it; fed its own output the plug-in would time
  // another signal.
  const Channel outLeft = newChannel(frames), outRight = newChannel(frames);
  float* inputs[2] = {block.left.get(), block.right.get()};
  float* outputs[2] = {outLeft.get(), outRight.get()};
  for (auto _ : state) {
    plugin.effect->processReplacing(plugin.effect, inputs, outputs, frames);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
}

void adapterPath(benchmark::State& state, bool isFloat) {
  const auto frames = static_cast<int32_t>(state.range(0));
  Plugin plugin(frames, state.range(1) != 0);
  if (!plugin.effect) {
    state.SkipWithError("the plug-in did not load");
    return;
  }
  Block block(frames);
  float* channels[2] = {block.left.get(), block.right.get()};
  const sample_conversion::StreamLayout layout{isFloat, 2};
  std::vector<uint8_t> media(static_cast<size_t>(sample_conversion::byteCount(frames, layout)));
  const void* source = isFloat ? static_cast<const void*>(block.floats.data()) : static_cast<const void*>(block.pcm.data());
  AutomationEnvelope envelope;
  // Each block reads the same input and writes beside it, as fresh input samples would come.
  const auto* input = static_cast<const uint8_t*>(source);
  for (auto _ : state) {
    const int32_t count = sample_conversion::frameCount(static_cast<int64_t>(media.size()), isFloat ? 32 : 16, 2);
    envelope.playByClock(count, 44100, [&](uint32_t param, float value) {
      plugin.effect->setParameter(plugin.effect, static_cast<int32_t>(param), value);
    });
    sample_conversion::readChannels(input, count, layout, channels[0], channels[1]);
    plugin.effect->processReplacing(plugin.effect, channels, channels, count);
    sample_conversion::writeChannels(channels[0], channels[1], count, layout, media.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
}

void adapterPcm16(benchmark::State& state) { adapterPath(state, false); }
void adapterFloat(benchmark::State& state) { adapterPath(state, true); }

// The conversions alone, without the plug-in: the adapter's own cost on its own.
void conversionsAlone(benchmark::State& state, bool isFloat) {
  const auto frames = static_cast<int32_t>(state.range(0));
  Block block(frames);
  const sample_conversion::StreamLayout layout{isFloat, 2};
  std::vector<uint8_t> media(static_cast<size_t>(sample_conversion::byteCount(frames, layout)));
  std::memcpy(media.data(), isFloat ? static_cast<const void*>(block.floats.data()) : static_cast<const void*>(block.pcm.data()),
              media.size());
  for (auto _ : state) {
    sample_conversion::readChannels(media.data(), frames, layout, block.left.get(), block.right.get());
    benchmark::ClobberMemory();
    sample_conversion::writeChannels(block.left.get(), block.right.get(), frames, layout, media.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
}

void conversionsPcm16(benchmark::State& state) { conversionsAlone(state, false); }
void conversionsFloat(benchmark::State& state) { conversionsAlone(state, true); }

}  // namespace

// Arguments: frames per block, FAT off (0) or on (1).
BENCHMARK(pluginAlone)->ArgsProduct({{512, 4096}, {0, 1}});
BENCHMARK(adapterPcm16)->ArgsProduct({{512, 4096}, {0, 1}});
BENCHMARK(adapterFloat)->ArgsProduct({{512, 4096}, {0, 1}});
BENCHMARK(conversionsPcm16)->Arg(512)->Arg(4096);
BENCHMARK(conversionsFloat)->Arg(512)->Arg(4096);

BENCHMARK_MAIN();
