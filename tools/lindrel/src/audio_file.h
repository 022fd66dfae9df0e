#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "frame_stream.h"
#include "output_path.h"

struct sf_private_tag;

namespace lindrel::tool {

struct AudioFileInfo {
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;
  int format = 0;  // libsndfile's major format | sample format
  // The frames the file's header promised; more than `frames` when the file was cut short.
  int64_t promisedFrames = 0;
};

// Reads a mono or stereo WAV, AIFF or FLAC file as stereo frames; mono feeds both channels.
// Throws ToolError for a file it cannot read or does not support, naming it `shownName` when one
// is given (the input spooled from standard input is "standard input", not its spool file).
class AudioFileReader : public FrameSource {
 public:
  explicit AudioFileReader(const std::string& path, const std::string& shownName = "");
  ~AudioFileReader() override;
  AudioFileReader(const AudioFileReader&) = delete;
  AudioFileReader& operator=(const AudioFileReader&) = delete;

  const AudioFileInfo& info() const { return info_; }
  int64_t read(float* left, float* right, int64_t frames) override;
  int64_t framesRead() const { return framesRead_; }

 private:
  std::string path_;
  int64_t framesRead_ = 0;
  sf_private_tag* file_ = nullptr;
  AudioFileInfo info_;
  std::vector<float> interleaved_;
};

// Writes stereo frames (or their left channel, for one channel) into a file that replaces `path`
// only on commit(); dropped uncommitted, it leaves whatever was at `path` untouched. Integer
// samples are rounded to the nearest step, with triangular dither of one step first when asked,
// and clip at full scale; the clipped samples are counted. Float samples are kept as they are.
class AudioFileWriter : public FrameSink {
 public:
  AudioFileWriter(const std::string& path, int sampleRate, int format, int channels = 2, bool dither = false);
  ~AudioFileWriter() override;
  AudioFileWriter(const AudioFileWriter&) = delete;
  AudioFileWriter& operator=(const AudioFileWriter&) = delete;

  void write(const float* left, const float* right, int64_t frames) override;
  void commit();

  int64_t clippedSamples() const { return clipped_; }
  // The largest magnitude given, before rounding (1 is full scale).
  float peak() const { return peak_; }

 private:
  std::string path_;
  PendingFile pending_;
  sf_private_tag* file_ = nullptr;
  int channels_;
  bool integer_ = false;
  double steps_ = 0.0;  // half the integer codes, where samples are rounded here
  float ditherStep_ = 0.0f;
  std::minstd_rand random_{20261218};
  int64_t clipped_ = 0;
  float peak_ = 0.0f;
  std::vector<float> interleaved_;
};

// The output format: the container named by the output's extension (.wav, .aif/.aiff, .flac;
// WAV for "-"), refused with UsageError for any other name; the input's sample format unless `sampleFormat` names another ("pcm16",
// "pcm24", "pcm32", "float", "double"). A sample format the container cannot hold falls back to
// the nearest it can (float into FLAC becomes 24-bit) unless it was asked for, which is an error.
int outputFormatFor(int inputFormat, const std::string& outputPath, const std::string& sampleFormat);

// The bits of an integer sample format; 0 for float samples.
int integerBits(int format);

// "WAV, 24-bit PCM" and the like.
std::string describeFormat(int format);

}  // namespace lindrel::tool
