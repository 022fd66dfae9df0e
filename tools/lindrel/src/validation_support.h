#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "memory_stream.h"
#include "plugin_instance.h"

namespace lindrel::tool {

// Counts the output samples that no sound plug-in produces.
struct OutputScan {
  int64_t samples = 0;
  int64_t notANumber = 0;
  int64_t infinite = 0;
  int64_t denormal = 0;
  float peak = 0.0f;

  void scan(const float* samples, int64_t count);
  bool finite() const { return notANumber == 0 && infinite == 0; }
  bool clean() const { return finite() && denormal == 0; }
  // "3 NaN, 1 infinite, 12 denormal of 88200 samples" (only the non-zero counts).
  std::string describe() const;
};

// Runs `input` through a resumed instance in blocks of `block` frames, separate input and output
// buffers, scanning every output sample. `beforeBlock` (may be empty) runs before each block
// with the index of its first frame.
void runSignal(PluginInstance& instance, const StereoSignal& input, int block, OutputScan& scan,
               const std::function<void(int64_t)>& beforeBlock = {}, StereoSignal* output = nullptr);

StereoSignal silence(int64_t frames);
// Independent uniform noise per channel with the given peak.
StereoSignal noise(int64_t frames, float peak, std::mt19937& random);
StereoSignal concatenate(const std::vector<StereoSignal>& parts);

// A text the plug-in writes into a buffer of `size` bytes followed by guard bytes: the result
// says whether it was terminated within the buffer and left the guard alone.
struct GuardedText {
  std::string text;
  bool terminated = true;
  bool guardIntact = true;
  bool ok() const { return terminated && guardIntact; }
};
GuardedText guardedText(PluginInstance& instance, VstInt32 opcode, VstInt32 index, VstIntPtr value, size_t size);

// Checks the text fields of a record the plug-in filled: `field` within the record, `size` bytes.
bool terminatedWithin(const char* field, size_t size);

}  // namespace lindrel::tool
