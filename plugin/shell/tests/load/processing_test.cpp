/*
 * Sends noise and sine waves through the plug-in's audio entries and compares output with input:
 * exactly with power off, shifted by the oversampler's delay when flat, and by level when a band
 * is active. Each test calls start() before processing, so the effect has its sample rate and
 * block size and is resumed.
 */
#include <cmath>
#include <cstring>
#include <random>

#include "plugin_fixture.h"

namespace {

// A fixed seed gives the same samples on every run, and separate seeds for left and right let
// swapped channels show up.
std::vector<float> noise(std::size_t frames, unsigned seed, float amplitude = 0.5f) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> value(-amplitude, amplitude);
  std::vector<float> samples(frames);
  for (float& s : samples) s = value(generator);
  return samples;
}

std::vector<float> sine(std::size_t frames, double hz, double rate = 44100.0) {
  std::vector<float> samples(frames);
  for (std::size_t i = 0; i < frames; ++i)
    samples[i] = static_cast<float>(0.25 * std::sin(2.0 * 3.14159265358979323846 * hz * static_cast<double>(i) / rate));
  return samples;
}

// from must be below the sample count: an equal one divides by zero, and a larger one wraps the
// unsigned difference.
double rms(const std::vector<float>& samples, std::size_t from) {
  double sum = 0.0;
  for (std::size_t i = from; i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(samples.size() - from));
}

class Processing : public PluginTest {
protected:
  // Runs the signal through in blocks of 512 and returns the left output.
  std::vector<float> run(const std::vector<float>& signal) {
    std::vector<float> out(signal.size());
    for (std::size_t at = 0; at < signal.size(); at += 512) {
      // The last block may be short: 44100 frames make 86 full blocks and one of 68.
      const std::size_t n = std::min<std::size_t>(512, signal.size() - at);
      std::vector<float> left(signal.begin() + at, signal.begin() + at + n), right = left, outLeft(n), outRight(n);
      processReplacing(left, right, outLeft, outRight);
      std::copy(outLeft.begin(), outLeft.end(), out.begin() + at);
    }
    return out;
  }
};

TEST_F(Processing, PowerOffPassesInputBitForBit) {
  start();
  setProgram(3);
  setParameter(0, 0.0f);
  // The 9.0 fill lies outside the noise range, so output that is never written fails the
  // comparison.
  std::vector<float> left = noise(1000, 1), right = noise(1000, 2), outLeft(1000, 9.0f), outRight(1000, 9.0f);
  processReplacing(left, right, outLeft, outRight);
  EXPECT_EQ(std::memcmp(outLeft.data(), left.data(), 1000 * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(outRight.data(), right.data(), 1000 * sizeof(float)), 0);

  std::vector<float> sumLeft(1000, 0.25f), sumRight(1000, -0.25f);
  processAccumulating(left, right, sumLeft, sumRight);
  for (std::size_t i = 0; i < 1000; ++i) {
    ASSERT_EQ(sumLeft[i], 0.25f + left[i]) << i;
    ASSERT_EQ(sumRight[i], -0.25f + right[i]) << i;
  }
}

TEST_F(Processing, FlatProgramDelaysByTheOversampler) {
  start();
  std::vector<float> left = noise(2048, 3), right = noise(2048, 4), outLeft(2048), outRight(2048);
  processReplacing(left, right, outLeft, outRight);
  for (std::size_t i = 0; i < 64; ++i) ASSERT_NEAR(outLeft[i], 0.0f, 1e-6f) << i;
  for (std::size_t i = 64; i < 2048; ++i) {
    ASSERT_NEAR(outLeft[i], left[i - 64], 1e-6f) << i;
    ASSERT_NEAR(outRight[i], right[i - 64], 1e-6f) << i;
  }
}

TEST_F(Processing, BandShapesTheSpectrum) {
  start();
  setProgram(17);  // "Bass Boost": LowMid on 100 Hz, +6 dB
  // Levels over the second half, well past the filters' ring-in.
  const std::size_t frames = 44100, settled = 22050;
  const std::vector<float> low = sine(frames, 100.0), high = sine(frames, 10000.0);
  const double lowGain = rms(run(low), settled) / rms(low, settled);
  const double highGain = rms(run(high), settled) / rms(high, settled);
  // 6 dB is an amplitude ratio of about 2; the tolerance admits roughly 1.93 to 2.07.
  EXPECT_NEAR(20.0 * std::log10(lowGain), 6.0, 0.3);
  EXPECT_NEAR(20.0 * std::log10(highGain), 0.0, 0.3);
}

TEST_F(Processing, UnconnectedSecondInputIsSilence) {
  // Closing the fixture's effect leaves its pointer stale until main returns a new one, created
  // with the changed host answers already in place.
  dispatch(effClose);
  host().reset();
  host().canDo["reportConnectionChanges"] = 1;
  host().pinConnected = 1;  // not connected
  effect = pluginMain()(TestHost::callback);
  ASSERT_NE(effect, nullptr);
  // FAT off removes the oversampler's 64-sample delay, so output frame i lines up with input frame
  // i.
  setParameter(4, 0.0f);
  start();
  EXPECT_GE(host().count(audioMasterPinConnected), 1);
  std::vector<float> left = noise(512, 5), right = noise(512, 6), outLeft(512), outRight(512, 1.0f);
  processReplacing(left, right, outLeft, outRight);
  for (std::size_t i = 0; i < 512; ++i) {
    ASSERT_NEAR(outLeft[i], left[i], 1e-6f) << i;
    ASSERT_NEAR(outRight[i], 0.0f, 1e-6f) << i;
  }
}

TEST_F(Processing, AnySettingStaysFinite) {
  start();
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int round = 0; round < 40; ++round) {
    // The first four rounds set every value to 0, 1, 0, 1 in turn; later rounds are random. Index
    // 1 is ResetAll, which would undo the values just set.
    for (VstInt32 index = 0; index < 37; ++index)
      if (index != 1) setParameter(index, round < 4 ? static_cast<float>(round % 2) : unit(generator));
    // The loop also sets Power, and with it off the input would pass straight through and prove
    // nothing.
    setParameter(0, 1.0f);
    std::vector<float> left = noise(256, 100 + round, 2.0f), right = noise(256, 200 + round, 2.0f), outLeft(256),
                       outRight(256);
    processReplacing(left, right, outLeft, outRight);
    for (std::size_t i = 0; i < 256; ++i)
      ASSERT_TRUE(std::isfinite(outLeft[i]) && std::isfinite(outRight[i])) << "round " << round << " frame " << i;
  }
  std::vector<float> none;
  processReplacing(none, none, none, none);  // a block of no frames is allowed
}

}  // namespace
