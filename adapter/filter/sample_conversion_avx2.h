// The conversions eight frames a step, built with AVX2 (sample_conversion_avx2.cpp) and called only
// where the processor has it. Each returns the frames it did, a whole number of steps from the first;
// the narrower forms finish the block.
#pragma once

#include <cstdint>

namespace sample_conversion {

int32_t readChannelsAvx2(const uint8_t* data, int32_t frames, bool isFloat, int channels, float* left, float* right);
int32_t writeChannelsAvx2(const float* left, const float* right, int32_t frames, bool isFloat, int channels,
                          uint8_t* data);

}  // namespace sample_conversion
