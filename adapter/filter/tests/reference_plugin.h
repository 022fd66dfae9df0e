// The equaliser driven directly through its VST entry, as the reference for what leaves the
// filter: the same set-up calls the adapter's host makes, the same blocks, the same conversions
// for 16-bit streams, written here independently of the filter's code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vst2_interface.h"

namespace filter_test {

class ReferencePlugin {
public:
  // Loads its own copy of the library (path) and sets it up at rate with block size 64.
  ReferencePlugin(const std::string& path, int32_t rate);
  ~ReferencePlugin();
  ReferencePlugin(const ReferencePlugin&) = delete;
  ReferencePlugin& operator=(const ReferencePlugin&) = delete;

  bool ready() const { return effect != nullptr; }
  void setParameter(int32_t index, float value);
  // One block of interleaved data, processed in place; a longer block than any before sets the
  // plug-in up again for it first, as the adapter's host does.
  void processPcm16(std::vector<int16_t>& interleaved, int channels);
  void processFloat(std::vector<float>& interleaved, int channels);
  // The plug-in alone on two channel buffers of at most the block size, in place.
  void processChannels(float* left, float* right, int32_t frames);
  // Suspended and resumed, as after a seek: what it has heard no longer rings on.
  void restart();

private:
  void setUp(int32_t blockSize);
  void run(int32_t frames);

  HMODULE library = nullptr;
  AEffect* effect = nullptr;
  int32_t rate;
  int32_t blockSize = 0;
  std::vector<std::vector<float>> channels;
};

// 16-bit bytes of a media sample as values, and back.
std::vector<int16_t> pcm16Of(const std::vector<BYTE>& bytes);
std::vector<float> floatsOf(const std::vector<BYTE>& bytes);

}  // namespace filter_test
