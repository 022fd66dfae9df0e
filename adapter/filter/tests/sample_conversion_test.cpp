#include "filter/sample_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace sample_conversion;

namespace {

std::vector<uint8_t> pcm16Bytes(std::initializer_list<int16_t> values) {
  std::vector<uint8_t> bytes(values.size() * 2);
  std::memcpy(bytes.data(), values.begin(), bytes.size());
  return bytes;
}

std::vector<int16_t> pcm16Values(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> values(bytes.size() / 2);
  std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

}  // namespace

TEST(SampleConversion, FramesFromBytes) {
  EXPECT_EQ(frameCount(4096, 16, 2), 1024);
  EXPECT_EQ(frameCount(4096, 32, 2), 512);
  EXPECT_EQ(frameCount(4096, 16, 1), 2048);
  EXPECT_EQ(frameCount(4099, 16, 2), 1024) << "a partial frame is not counted";
  EXPECT_EQ(frameCount(0, 16, 2), 0);
  EXPECT_EQ(frameCount(4096, 4, 2), 0) << "no whole bytes per sample";
  EXPECT_EQ(frameCount(4096, 16, 0), 0);
}

TEST(SampleConversion, Pcm16InputScalesBy2ToTheMinus15) {
  const std::vector<uint8_t> stereo = pcm16Bytes({-32768, 32767, 0, 16384});
  float left[2] = {}, right[2] = {};
  readChannels(stereo.data(), 2, {false, 2}, left, right);
  EXPECT_EQ(left[0], -1.0f);
  EXPECT_EQ(right[0], 32767.0f / 32768.0f);
  EXPECT_EQ(left[1], 0.0f);
  EXPECT_EQ(right[1], 0.5f);

  const std::vector<uint8_t> mono = pcm16Bytes({-16384, 1});
  readChannels(mono.data(), 2, {false, 1}, left, right);
  EXPECT_EQ(left[0], -0.5f);
  EXPECT_EQ(right[0], -0.5f) << "mono goes into both channels";
  EXPECT_EQ(left[1], 1.0f / 32768.0f);
  EXPECT_EQ(right[1], 1.0f / 32768.0f);
}

TEST(SampleConversion, Pcm16OutputRoundsAndSaturates) {
  struct Case {
    float value;
    int16_t expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.5f, 16384},      {-0.5f, -16384},     {1.0f, 32767} /* would wrap to -32768 */,
      {-1.0f, -32768},    {1.5f, 32767},       {-1.5f, -32768},
      {inf, 32767},       {-inf, -32768},      {std::nanf(""), 0},
      {0.99999f, 32767},  {1.0f / 65536.0f, 0} /* 0.5 steps: halves go to even */,
      {3.0f / 65536.0f, 2}, {-3.0f / 65536.0f, -2}, {5.0f / 65536.0f, 2},
      {0.7f / 32768.0f, 1} /* not truncated to 0 */, {-0.7f / 32768.0f, -1}, {0.3f / 32768.0f, 0},
      {100.6f / 32768.0f, 101}, {-100.6f / 32768.0f, -101},
      {32767.0f / 32768.0f, 32767}, {32767.4f / 32768.0f, 32767}, {-32767.6f / 32768.0f, -32768},
  };
  for (const Case& c : cases) {
    float left[1] = {c.value}, right[1] = {-c.value};
    std::vector<uint8_t> bytes(4);
    writeChannels(left, right, 1, {false, 2}, bytes.data());
    SCOPED_TRACE(c.value);
    EXPECT_EQ(pcm16Values(bytes)[0], c.expected);
  }
}

TEST(SampleConversion, MonoOutputIsTheAverageOfTheFirstTwoChannels) {
  const float left[3] = {0.5f, 1.0f, -0.25f};
  const float right[3] = {0.25f, 1.0f, -0.25f};
  std::vector<uint8_t> pcm(6);
  writeChannels(left, right, 3, {false, 1}, pcm.data());
  EXPECT_EQ(pcm16Values(pcm), (std::vector<int16_t>{12288, 32767, -8192}));

  std::vector<uint8_t> floats(12);
  writeChannels(left, right, 3, {true, 1}, floats.data());
  float out[3];
  std::memcpy(out, floats.data(), sizeof out);
  EXPECT_EQ(out[0], 0.375f);
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[2], -0.25f);
}

TEST(SampleConversion, FloatStereoIsCopiedUnchangedBothWays) {
  const float in[6] = {1.5f, -2.0f, 1e-30f, -0.0f, 0.123456f, 7.0f};
  std::vector<uint8_t> bytes(sizeof in + 1);
  // Sample data need not be aligned.
  std::memcpy(bytes.data() + 1, in, sizeof in);
  float left[3], right[3];
  readChannels(bytes.data() + 1, 3, {true, 2}, left, right);
  EXPECT_EQ(left[1], 1e-30f);
  EXPECT_EQ(right[2], 7.0f);
  std::vector<uint8_t> back(sizeof in + 1);
  writeChannels(left, right, 3, {true, 2}, back.data() + 1);
  EXPECT_EQ(0, std::memcmp(back.data() + 1, in, sizeof in));
}

TEST(SampleConversion, Pcm16RoundTripIsExact) {
  std::vector<int16_t> values;
  for (int v = -32768; v <= 32767; v += 7) values.push_back(static_cast<int16_t>(v));
  values.push_back(32767);
  if (values.size() % 2) values.push_back(0);
  std::vector<uint8_t> bytes(values.size() * 2);
  std::memcpy(bytes.data(), values.data(), bytes.size());
  const auto frames = static_cast<int32_t>(values.size() / 2);
  std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
  readChannels(bytes.data(), frames, {false, 2}, left.data(), right.data());
  std::vector<uint8_t> back(bytes.size());
  writeChannels(left.data(), right.data(), frames, {false, 2}, back.data());
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(byteCount(frames, {false, 2}), static_cast<int64_t>(bytes.size()));
}
