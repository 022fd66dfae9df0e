/*
 * Feeds test signals to a plug-in instance block by block and examines what comes back, both audio
 * and text. The signal builders make stereo input, runSignal cuts it into blocks, and an
 * OutputScan adds up its totals across calls, so one scan can cover several runs. Text is checked
 * separately, in a buffer with a known pattern behind it.
 */
#include "validation_support.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace lindrel::tool {
namespace {

constexpr size_t kGuardBytes = 64;
constexpr unsigned char kFill = 0xA5;

}  // namespace

void OutputScan::scan(const float* values, int64_t count) {
  samples += count;
  for (int64_t i = 0; i < count; ++i) {
    const float value = values[i];
    if (std::isnan(value)) {
      ++notANumber;
    } else if (std::isinf(value)) {
      ++infinite;
    } else {
      const float magnitude = std::fabs(value);
      // FLT_MIN is the smallest normal float, so a nonzero magnitude below it is denormal. The
      // peak comes from finite values only.
      if (magnitude != 0.0f && magnitude < FLT_MIN) ++denormal;
      peak = std::max(peak, magnitude);
    }
  }
}

std::string OutputScan::describe() const {
  std::string text;
  auto add = [&](int64_t count, const char* what) {
    if (count == 0) return;
    text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + what;
  };
  add(notANumber, "NaN");
  add(infinite, "infinite");
  add(denormal, "denormal");
  return text + " of " + std::to_string(samples) + " samples";
}

// 1000 frames in blocks of 512 are processed as 512 and then 488. `output` is appended to, not
// cleared, so a caller can collect several runs in one signal. `block` must be at least 1, since
// it is also the loop's step.
void runSignal(PluginInstance& instance, const StereoSignal& input, int block, OutputScan& scan,
               const std::function<void(int64_t)>& beforeBlock, StereoSignal* output) {
  const auto size = static_cast<size_t>(std::max(block, 1));
  std::vector<float> inLeft(size), inRight(size), outLeft(size), outRight(size);
  const float* inputs[2] = {inLeft.data(), inRight.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  for (int64_t start = 0; start < input.frames(); start += block) {
    const int frames = static_cast<int>(std::min<int64_t>(block, input.frames() - start));
    std::copy_n(input.left.begin() + static_cast<std::ptrdiff_t>(start), frames, inLeft.begin());
    std::copy_n(input.right.begin() + static_cast<std::ptrdiff_t>(start), frames, inRight.begin());
    if (beforeBlock) beforeBlock(start);
    instance.process(inputs, 2, outputs, 2, frames);
    // Only the first `frames` samples belong to this block; in a shorter last block the rest can
    // still hold older output.
    scan.scan(outLeft.data(), frames);
    scan.scan(outRight.data(), frames);
    if (output != nullptr) {
      output->left.insert(output->left.end(), outLeft.begin(), outLeft.begin() + frames);
      output->right.insert(output->right.end(), outRight.begin(), outRight.begin() + frames);
    }
  }
}

StereoSignal silence(int64_t frames) {
  StereoSignal signal;
  signal.left.assign(static_cast<size_t>(frames), 0.0f);
  signal.right = signal.left;
  return signal;
}

StereoSignal noise(int64_t frames, float peak, std::mt19937& random) {
  std::uniform_real_distribution<float> uniform(-peak, peak);
  StereoSignal signal;
  for (int64_t i = 0; i < frames; ++i) {
    // Left is drawn before right in each frame; another order would give a different signal for
    // the same seed.
    signal.left.push_back(uniform(random));
    signal.right.push_back(uniform(random));
  }
  return signal;
}

StereoSignal concatenate(const std::vector<StereoSignal>& parts) {
  StereoSignal joined;
  for (const auto& part : parts) {
    joined.left.insert(joined.left.end(), part.left.begin(), part.left.end());
    joined.right.insert(joined.right.end(), part.right.begin(), part.right.end());
  }
  return joined;
}

// With size 8 the buffer has 72 bytes, and bytes 8 to 71 are the guard. An 8-letter text with its
// terminator puts the zero at byte 8, so it is reported both as unterminated and as damaging the
// guard. `size` must be at least 1, or the zero stored at the start would itself land in the
// guard.
GuardedText guardedText(PluginInstance& instance, VstInt32 opcode, VstInt32 index, VstIntPtr value, size_t size) {
  // An empty text to start with, so that a plug-in that writes nothing passes; the rest is a
  // pattern that no terminator or text overwrites unnoticed.
  std::vector<unsigned char> buffer(size + kGuardBytes, kFill);
  buffer[0] = '\0';
  instance.dispatch(opcode, index, value, buffer.data());
  GuardedText result;
  const auto end = std::find(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size), '\0');
  result.terminated = end != buffer.begin() + static_cast<std::ptrdiff_t>(size);
  result.guardIntact = std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(size), buffer.end(),
                                   [](unsigned char c) { return c == kFill; });
  result.text.assign(buffer.begin(), result.terminated ? end : buffer.begin() + static_cast<std::ptrdiff_t>(size));
  return result;
}

bool terminatedWithin(const char* field, size_t size) { return std::memchr(field, '\0', size) != nullptr; }

}  // namespace lindrel::tool
