/*
 * Drives a VST 2 effect straight from its library, so tests have output to compare with the
 * filter's. Interleaved samples are split into per-channel buffers, the effect overwrites those,
 * and the results are interleaved again. Setting up clears the buffers, so it has to come before
 * they are filled. The processing methods do not test for a missing effect; callers check ready()
 * first.
 */
#include "reference_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace filter_test {

namespace {

// Answers the version query with 2400, which stands for VST 2.4, and every other request with 0.
VstIntPtr VSTCALLBACK referenceHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// Full scale is 32768, one more than a 16-bit value can hold, so 1.0 gives 32767 while -1.0 fits
// exactly. In the default rounding mode halves go to the even neighbour: 2.5 steps give 2.
int16_t toPcm16(float value) {
  const double scaled = static_cast<double>(value) * 32768.0;
  if (scaled >= 32767.0) return 32767;
  if (scaled <= -32768.0) return -32768;
  return static_cast<int16_t>(std::nearbyint(scaled));
}

}  // namespace

// A failure at any stage returns with effect still null, and the destructor then releases only
// what was obtained.
ReferencePlugin::ReferencePlugin(const std::string& path, int32_t rateIn) : rate(rateIn) {
  library = LoadLibraryA(path.c_str());
  if (!library) return;
  using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
  auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, "main")));
  if (!entry) return;
  effect = entry(referenceHost);
  if (!effect) return;
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  // At least two buffers, because the interleaved methods fill channels 0 and 1 even for a
  // one-channel effect. The larger count is taken as the same buffers serve as inputs and outputs.
  channels.resize(static_cast<size_t>(std::max(2, std::max(effect->numInputs, effect->numOutputs))));
  setUp(64);
}

ReferencePlugin::~ReferencePlugin() {
  if (effect) {
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  }
  // Comes after effClose because the effect's code lives in this library.
  if (library) FreeLibrary(library);
}

// Rate and block size are given while the effect is suspended and again once it is resumed.
void ReferencePlugin::setUp(int32_t size) {
  const auto fRate = static_cast<float>(rate);
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, rate, nullptr, fRate);
  effect->dispatcher(effect, effSetBlockSize, 0, size, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, rate, nullptr, fRate);
  effect->dispatcher(effect, effSetBlockSize, 0, size, nullptr, 0.0f);
  effect->dispatcher(effect, effSetSampleRate, 0, rate, nullptr, fRate);
  blockSize = size;
  for (std::vector<float>& channel : channels) channel.assign(static_cast<size_t>(size), 0.0f);
}

void ReferencePlugin::setParameter(int32_t index, float value) { effect->setParameter(effect, index, value); }

void ReferencePlugin::run(int32_t frames) {
  std::vector<float*> pointers;
  for (std::vector<float>& channel : channels) pointers.push_back(channel.data());
  effect->processReplacing(effect, pointers.data(), pointers.data(), frames);
}

void ReferencePlugin::restart() {
  effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
}

// count is 1 or 2. The index count * k + count - 1 is the last channel of frame k: for k = 3 it is
// 7 in stereo and 3 in mono, where both buffers thus get the same sample.
void ReferencePlugin::processPcm16(std::vector<int16_t>& data, int count) {
  const auto frames = static_cast<int32_t>(data.size() / static_cast<size_t>(count));
  if (frames > blockSize) setUp(frames);
  for (int32_t k = 0; k < frames; ++k) {
    const float left = static_cast<float>(data[static_cast<size_t>(count * k)]) / 32768.0f;
    const float right = static_cast<float>(data[static_cast<size_t>(count * k + count - 1)]) / 32768.0f;
    channels[0][static_cast<size_t>(k)] = left;
    channels[1][static_cast<size_t>(k)] = right;
  }
  run(frames);
  for (int32_t k = 0; k < frames; ++k) {
    const float left = channels[0][static_cast<size_t>(k)];
    const float right = channels[1][static_cast<size_t>(k)];
    if (count == 2) {
      data[static_cast<size_t>(2 * k)] = toPcm16(left);
      data[static_cast<size_t>(2 * k + 1)] = toPcm16(right);
    } else {
      data[static_cast<size_t>(k)] = toPcm16((right + left) * 0.5f);
    }
  }
}

// No scaling or clipping here, so levels beyond 1.0 survive.
void ReferencePlugin::processFloat(std::vector<float>& data, int count) {
  const auto frames = static_cast<int32_t>(data.size() / static_cast<size_t>(count));
  if (frames > blockSize) setUp(frames);
  for (int32_t k = 0; k < frames; ++k) {
    channels[0][static_cast<size_t>(k)] = data[static_cast<size_t>(count * k)];
    channels[1][static_cast<size_t>(k)] = data[static_cast<size_t>(count * k + count - 1)];
  }
  run(frames);
  for (int32_t k = 0; k < frames; ++k) {
    const float left = channels[0][static_cast<size_t>(k)];
    const float right = channels[1][static_cast<size_t>(k)];
    if (count == 2) {
      data[static_cast<size_t>(2 * k)] = left;
      data[static_cast<size_t>(2 * k + 1)] = right;
    } else {
      data[static_cast<size_t>(k)] = (right + left) * 0.5f;
    }
  }
}

// Only two pointers are passed, so the effect may have no more than two inputs and two outputs.
void ReferencePlugin::processChannels(float* left, float* right, int32_t frames) {
  if (frames > blockSize) setUp(frames);
  float* pointers[2] = {left, right};
  effect->processReplacing(effect, pointers, pointers, frames);
}

// A trailing odd byte is dropped: 5 bytes give 2 values.
std::vector<int16_t> pcm16Of(const std::vector<BYTE>& bytes) {
  std::vector<int16_t> values(bytes.size() / 2);
  std::memcpy(values.data(), bytes.data(), values.size() * 2);
  return values;
}

std::vector<float> floatsOf(const std::vector<BYTE>& bytes) {
  std::vector<float> values(bytes.size() / 4);
  std::memcpy(values.data(), bytes.data(), values.size() * 4);
  return values;
}

}  // namespace filter_test
