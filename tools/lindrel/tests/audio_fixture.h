// Small audio files for the tool's end-to-end tests, read and written with libsndfile directly.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// A default object, with no channels and no samples, also stands for a file that could not be
// read.
struct AudioFile {
  int sampleRate = 0;
  int channels = 0;
  int format = 0;
  std::vector<float> samples;  // interleaved
  // The check avoids a division by zero on an empty object; otherwise 8 samples on 2 channels are
  // 4 frames.
  sf_count_t frames() const { return channels > 0 ? static_cast<sf_count_t>(samples.size()) / channels : 0; }
};

// Gives an empty AudioFile when the file does not open, so callers should check the frames or
// channels before they compare samples.
inline AudioFile readFile(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  AudioFile audio;
  if (file == nullptr) return audio;
  audio.sampleRate = info.samplerate;
  audio.channels = info.channels;
  audio.format = info.format;
  audio.samples.resize(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  return audio;
}

// Noise at -6 dBFS, different on the two channels.
inline AudioFile makeNoise(int channels, sf_count_t frames, int sampleRate, int format) {
  AudioFile audio{sampleRate, channels, format, {}};
  // The fixed seed makes the noise the same on every call with the same arguments.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  for (sf_count_t i = 0; i < frames * channels; ++i) audio.samples.push_back(uniform(random));
  return audio;
}

// The assertion needs a void function, and a failure leaves only this function, not the calling
// test.
inline void writeFile(const std::string& path, const AudioFile& audio) {
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = audio.channels;
  info.format = audio.format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  sf_writef_float(file, audio.samples.data(), audio.frames());
  sf_close(file);
}

// A file that cannot be opened reads as an empty string.
inline std::string readText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

