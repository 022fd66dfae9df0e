/*
 * Checks reading and writing of audio files by making real files with libsndfile in a temporary
 * folder and passing them through the reader and the writer. The inputs are made without the
 * writer, so a fault in the writer cannot hide one in the reader. Each test has a folder of its
 * own and shares no state with the others. The choice of output format is tested on values alone,
 * with no files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sndfile.h>

#include "audio_file.h"
#include "temporary_folder.h"
#include "tool_error.h"

using namespace lindrel::tool;

namespace {

void writeFile(const std::string& path, int format, int channels, const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  // libsndfile counts frames here, not samples: three floats on three channels make one frame.
  sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(interleaved.size()) / channels);
  sf_close(file);
}

TEST(AudioFile, MonoFeedsBothChannels) {
  TemporaryFolder folder;
  const std::string path = folder.file("mono.wav");
  // The samples are powers of two, which 16-bit PCM holds exactly, so the comparisons below need
  // no tolerance.
  writeFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {0.5f, -0.25f, 0.125f});
  AudioFileReader reader(path);
  EXPECT_EQ(reader.info().sampleRate, 48000);
  EXPECT_EQ(reader.info().channels, 1);
  EXPECT_EQ(reader.info().frames, 3);
  EXPECT_EQ(reader.info().format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  float left[4], right[4];
  // Asking for four frames of a three-frame file must give the short count, not an error.
  ASSERT_EQ(reader.read(left, right, 4), 3);
  EXPECT_EQ(std::vector<float>(left, left + 3), (std::vector<float>{0.5f, -0.25f, 0.125f}));
  EXPECT_EQ(std::vector<float>(right, right + 3), (std::vector<float>{0.5f, -0.25f, 0.125f}));
}

TEST(AudioFile, UnreadableAndUnsupportedInputs) {
  TemporaryFolder folder;
  std::ofstream(folder.file("text.wav")) << "not audio at all, just some text";
  writeFile(folder.file("three.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, {0, 0, 0});
  writeFile(folder.file("sun.au"), SF_FORMAT_AU | SF_FORMAT_PCM_16, 1, {0});
  // One case each for no file, no audio data, too many channels, and a container libsndfile can
  // write but the reader refuses.
  for (const char* name : {"missing.wav", "text.wav", "three.wav", "sun.au"}) {
    EXPECT_THROW(AudioFileReader reader(folder.file(name)), ToolError) << name;
  }
}

TEST(AudioFile, WriterClipsIntegerSamplesAndReplacesOnlyOnCommit) {
  TemporaryFolder folder;
  const std::string path = folder.file("out.wav");
  // The old file is mono and the writer makes stereo, so the channel count tells which of the two
  // is at the path.
  writeFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {0.0f});
  const float left[] = {2.0f, -0.5f}, right[] = {-2.0f, 0.5f};
  {
    // The scope ends without a commit, so the destructor must drop what was written.
    AudioFileWriter dropped(path, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    dropped.write(left, right, 2);
  }
  EXPECT_EQ(AudioFileReader(path).info().channels, 1) << "an uncommitted writer leaves the old file";
  {
    AudioFileWriter writer(path, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    writer.write(left, right, 2);
    writer.commit();
  }
  AudioFileReader reader(path);
  EXPECT_EQ(reader.info().sampleRate, 44100);
  EXPECT_EQ(reader.info().channels, 2);
  float readLeft[2], readRight[2];
  ASSERT_EQ(reader.read(readLeft, readRight, 2), 2);
  // The largest 16-bit sample is 32767/32768, about 0.00003 below 1, so the tolerance covers it. A
  // wrapped value would have the wrong sign.
  EXPECT_NEAR(readLeft[0], 1.0f, 1e-4f);
  EXPECT_NEAR(readRight[0], -1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(readLeft[1], -0.5f);
}

TEST(AudioFile, OutputFormatKeepsTheInputsUnlessTold) {
  struct Case {
    int input;
    const char* path;
    const char* sampleFormat;
    int expected;
  };
  // An empty sample format keeps the input's where the container can: float going to FLAC, which
  // has no float samples, becomes 24-bit. The path "-" gives WAV even for AIFF input.
  const Case cases[] = {
      {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", "", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "-", "", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "out.AIFF", "", SF_FORMAT_AIFF | SF_FORMAT_PCM_24},
      {SF_FORMAT_WAV | SF_FORMAT_FLOAT, "out.flac", "", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, "out.wav", "", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24},
      {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "out.wav", "float", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
  };
  for (const auto& c : cases) EXPECT_EQ(outputFormatFor(c.input, c.path, c.sampleFormat), c.expected) << c.path;
  EXPECT_THROW(outputFormatFor(SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.flac", "float"), UsageError);
  EXPECT_THROW(outputFormatFor(SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", "pcm12"), UsageError);
  // Only the suffix of the last path component counts, so neither an inner ".wav" nor one on a
  // folder helps.
  for (const char* unknown : {"out", "out.mp3", "out.wav.txt", "folder.wav/out"}) {
    EXPECT_THROW(outputFormatFor(SF_FORMAT_WAV | SF_FORMAT_PCM_16, unknown, ""), UsageError) << unknown;
  }
}

}  // namespace
