/*
 * Reads and writes audio files through libsndfile and settles the format an output gets.
 * AudioFileReader vets a file on opening, then hands out its samples as separate left and right
 * floats; AudioFileWriter takes such pairs, rounds them for integer files and writes them through
 * a pending output. outputFormatFor combines the input's format, the output's name and a requested
 * sample format into the libsndfile code that the writer's constructor takes. The writer gathers
 * its peak and clip count across write calls, and its output is finished only by commit, after the
 * last write.
 */
#include "audio_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>
#include <sndfile.h>
#include <sys/stat.h>

#include "tool_error.h"

namespace lindrel::tool {
namespace {

bool supportedContainer(int major) {
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_AIFF || major == SF_FORMAT_FLAC;
}

// Empty when the name has no dot or the last dot belongs to a folder: "takes.d/one" gives "",
// "takes.d/one.WAV" gives "wav".
std::string lowerExtension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

struct SampleFormatName {
  const char* name;
  int subtype;
};
// The names are matched exactly, and outputFormatFor's error text lists them by hand, so a new
// entry has to be added there too.
constexpr SampleFormatName kSampleFormats[] = {
    {"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24}, {"pcm32", SF_FORMAT_PCM_32},
    {"float", SF_FORMAT_FLOAT},  {"double", SF_FORMAT_DOUBLE},
};

// sf_format_check judges a whole SF_INFO, so an ordinary rate and channel count are filled in. The
// answer is about container and subtype, not about the rate or channels of the actual file.
bool formatValid(int format) {
  SF_INFO probe{};
  probe.samplerate = 44100;
  probe.channels = 2;
  probe.format = format;
  return sf_format_check(&probe) != 0;
}

std::string containerName(int major) {
  switch (major) {
    case SF_FORMAT_WAV: return "WAV";
    case SF_FORMAT_WAVEX: return "WAV (extensible)";
    case SF_FORMAT_AIFF: return "AIFF";
    case SF_FORMAT_FLAC: return "FLAC";
    default: return "other";
  }
}

// libsndfile reads a WAV or AIFF file whose data chunk is cut short as far as it goes and notes
// the chunk's own size in its log ("data : 176400 (should be 99956)"); the frames that size
// promised, else the frames the header gives.
int64_t promisedFrames(sf_private_tag* file, int64_t frames) {
  char log[8192] = {};
  sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
  // The size of an AIFF sound chunk also counts 8 bytes of offset and block size ahead of the
  // samples; a WAV data chunk has no such extra.
  for (const auto& [chunk, overhead] : {std::pair<const char*, long long>{"data : ", 0}, {"SSND : ", 8}}) {
    const char* at = std::strstr(log, chunk);
    if (at == nullptr) continue;
    long long promised = 0, present = 0;
    if (std::sscanf(at + std::strlen(chunk), "%lld (should be %lld)", &promised, &present) != 2) continue;
    // Passes over chunks that are not cut short, and keeps the division below from a zero frame
    // count.
    if (present <= overhead || promised <= present || frames <= 0) continue;
    // With the sizes above and 24989 readable frames, 99956 / 24989 gives 4 bytes a frame, and
    // 176400 / 4 gives 44100 promised frames.
    const long long bytesPerFrame = (present - overhead) / frames;
    if (bytesPerFrame > 0) return (promised - overhead) / bytesPerFrame;
  }
  return frames;
}

}  // namespace

// shownName only replaces the path in messages; the file is opened by path.
AudioFileReader::AudioFileReader(const std::string& path, const std::string& shownName)
    : path_(shownName.empty() ? path : shownName) {
  const std::string& name = path_;
  // libsndfile's own texts speak of its internals; the common failures are told in the user's terms.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT) throw ToolError("cannot read " + name + ": there is no such file");
    throw ToolError("cannot read " + name + ": " + std::strerror(errno));
  }
  if (S_ISDIR(status.st_mode)) throw ToolError(name + " is a folder, not an audio file");
  // Only a regular file is judged by its size, since a pipe can report 0 and still deliver audio.
  if (S_ISREG(status.st_mode) && status.st_size == 0) {
    throw ToolError(name + " is empty: there is no audio in it" +
                    std::string(shownName == "standard input" ? " (pipe a WAV, AIFF or FLAC file into it)" : ""));
  }
  SF_INFO info{};
  file_ = sf_open(path.c_str(), SFM_READ, &info);
  if (file_ == nullptr) {
    // There is no handle after a failed open, so the error is asked for with a null one.
    const int error = sf_error(nullptr);
    if (error == SF_ERR_SYSTEM && errno != 0) throw ToolError("cannot read " + name + ": " + std::strerror(errno));
    if (error == SF_ERR_UNRECOGNISED_FORMAT) {
      throw ToolError(name + " is not an audio file lindrel can read; it reads WAV, AIFF and FLAC files");
    }
    if (error == SF_ERR_MALFORMED_FILE) throw ToolError(name + " is damaged: its header does not make sense as audio");
    if (error == SF_ERR_UNSUPPORTED_ENCODING) {
      throw ToolError(name + " holds samples in an encoding lindrel cannot read (it reads PCM and float samples)");
    }
    throw ToolError("cannot read " + name + ": " + sf_strerror(nullptr));
  }
  const int major = info.format & SF_FORMAT_TYPEMASK;
  if (!supportedContainer(major)) {
    // A constructor that throws never reaches its destructor, so the handle is closed here by
    // hand.
    sf_close(file_);
    file_ = nullptr;
    throw ToolError(name + " is of a type lindrel does not process; it reads WAV, AIFF and FLAC files");
  }
  if (info.channels < 1 || info.channels > 2) {
    sf_close(file_);
    file_ = nullptr;
    throw ToolError(name + " has " + std::to_string(info.channels) + " channels; lindrel reads mono and stereo files");
  }
  info_.sampleRate = info.samplerate;
  info_.channels = info.channels;
  info_.frames = info.frames;
  info_.format = info.format;
  info_.promisedFrames = promisedFrames(file_, info.frames);
}

AudioFileReader::~AudioFileReader() {
  if (file_ != nullptr) sf_close(file_);
}

// Returns the frames delivered, which may be fewer than asked for at the end of the file; left and
// right need room for all the frames asked for.
int64_t AudioFileReader::read(float* left, float* right, int64_t frames) {
  const auto channels = static_cast<size_t>(info_.channels);
  interleaved_.resize(static_cast<size_t>(frames) * channels);
  const sf_count_t got = sf_readf_float(file_, interleaved_.data(), frames);
  if (got < frames && sf_error(file_) != SF_ERR_NO_ERROR) {
    throw ToolError("cannot read " + path_ + ": " + sf_strerror(file_));
  }
  framesRead_ += got;
  for (sf_count_t i = 0; i < got; ++i) {
    const auto at = static_cast<size_t>(i) * channels;
    left[i] = interleaved_[at];
    // For stereo this is the second sample of the frame; for mono it is the first again, so both
    // sides get the same signal.
    right[i] = interleaved_[at + channels - 1];
  }
  return got;
}

AudioFileWriter::AudioFileWriter(const std::string& path, int sampleRate, int format, int channels, bool dither)
    : path_(path), pending_(path), channels_(channels) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  // SF_TRUE hands the descriptor to libsndfile, which closes it in sf_close; pending_ therefore
  // has to let go of it below.
  file_ = sf_open_fd(pending_.descriptor(), SFM_WRITE, &info, SF_TRUE);
  if (file_ == nullptr) throw ToolError("cannot write " + path + ": " + sf_strerror(nullptr));
  pending_.releaseDescriptor();
  const int bits = integerBits(format);
  integer_ = bits > 0;
  if (integer_) {
    // Integer files clip loud samples rather than wrapping them around; float files keep them.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // libsndfile's own conversion rounds down; up to 24 bits the samples are rounded here to
    // exact steps, which it then keeps. Wider steps are finer than a float's precision.
    if (bits <= 24) steps_ = static_cast<double>(1L << (bits - 1));
    // For 16 bits steps_ is 32768 and one step is 1/32768. 32-bit files have no steps_ and so get
    // no dither, even when asked.
    if (dither && steps_ > 0.0) ditherStep_ = static_cast<float>(1.0 / steps_);
  }
}

AudioFileWriter::~AudioFileWriter() {
  if (file_ != nullptr) sf_close(file_);
}

// A mono file takes the left channel only; right is still read, so it must be valid.
void AudioFileWriter::write(const float* left, const float* right, int64_t frames) {
  const auto channels = static_cast<size_t>(channels_);
  interleaved_.resize(static_cast<size_t>(frames) * channels);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  for (int64_t i = 0; i < frames; ++i) {
    const float frame[2] = {left[i], right[i]};
    for (size_t c = 0; c < channels; ++c) {
      float sample = frame[c];
      // Measured before dither and clipping, so the peak can exceed 1.0.
      peak_ = std::max(peak_, std::fabs(sample));
      // Triangular dither of one step peak, the difference of two uniform variables.
      if (ditherStep_ > 0.0f) sample += ditherStep_ * (uniform(random_) - uniform(random_));
      if (steps_ > 0.0) {
        const double step = std::nearbyint(static_cast<double>(sample) * steps_);
        // The integer range has one step fewer above zero: at 16 bits, 1.0 becomes step 32768, is
        // limited to 32767 and counted, while -1.0 fits as -32768.
        const double clipped = std::clamp(step, -steps_, steps_ - 1.0);
        if (clipped != step) ++clipped_;
        sample = static_cast<float>(clipped / steps_);
      } else if (integer_ && std::fabs(sample) > 1.0f) {
        // 32-bit samples are only counted here; libsndfile does the clipping.
        ++clipped_;
      }
      interleaved_[static_cast<size_t>(i) * channels + c] = sample;
    }
  }
  if (sf_writef_float(file_, interleaved_.data(), frames) != frames) {
    throw ToolError("cannot write " + path_ + ": " + sf_strerror(file_));
  }
}

// Closing writes out what libsndfile still holds, so the pending file is committed only once that
// has succeeded. The handle is cleared before the check, or the destructor would close it again
// after a throw.
void AudioFileWriter::commit() {
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0) throw ToolError("cannot write " + path_ + ": " + sf_error_number(closed));
  pending_.commit();
}

int outputFormatFor(int inputFormat, const std::string& outputPath, const std::string& sampleFormat) {
  int major = inputFormat & SF_FORMAT_TYPEMASK;
  std::string extension = lowerExtension(outputPath);
  // A stream named without a type (standard output, /dev/null, a pipe) gets WAV.
  const bool typed = extension == "wav" || extension == "aif" || extension == "aiff" || extension == "flac";
  if (outputPath == "-" || (!typed && isStreamOutput(outputPath))) extension = "wav";
  if (extension == "wav") {
    // An extensible WAV input stays extensible; any other input becomes plain WAV.
    if (major != SF_FORMAT_WAVEX) major = SF_FORMAT_WAV;
  } else if (extension == "aif" || extension == "aiff") {
    major = SF_FORMAT_AIFF;
  } else if (extension == "flac") {
    major = SF_FORMAT_FLAC;
  } else {
    throw UsageError("cannot tell the type of " + outputPath + " from its name; end it in .wav, .aif, .aiff or .flac");
  }
  if (!sampleFormat.empty()) {
    for (const auto& known : kSampleFormats) {
      if (sampleFormat != known.name) continue;
      if (!formatValid(major | known.subtype)) {
        throw UsageError(containerName(major) + " cannot hold " + sampleFormat + " samples");
      }
      return major | known.subtype;
    }
    throw UsageError("unknown sample format \"" + sampleFormat + "\" (pcm16, pcm24, pcm32, float, double)");
  }
  const int subtype = inputFormat & SF_FORMAT_SUBMASK;
  // Only container and subtype are carried over; the input's byte-order flags are dropped.
  if (formatValid(major | subtype)) return major | subtype;
  // The container cannot hold the input's samples (float into FLAC, say): keep the most
  // resolution it can.
  for (const int fallback : {SF_FORMAT_PCM_24, SF_FORMAT_PCM_16}) {
    if (formatValid(major | fallback)) return major | fallback;
  }
  throw ToolError("no sample format fits " + outputPath);
}

// 0 means not integer PCM, which the writer takes as no rounding and no clipping.
int integerBits(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return 8;
    case SF_FORMAT_PCM_16: return 16;
    case SF_FORMAT_PCM_24: return 24;
    case SF_FORMAT_PCM_32: return 32;
    default: return 0;
  }
}

std::string describeFormat(int format) {
  const std::string text = containerName(format & SF_FORMAT_TYPEMASK);
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return text + ", 8-bit PCM";
    case SF_FORMAT_PCM_16: return text + ", 16-bit PCM";
    case SF_FORMAT_PCM_24: return text + ", 24-bit PCM";
    case SF_FORMAT_PCM_32: return text + ", 32-bit PCM";
    case SF_FORMAT_FLOAT: return text + ", 32-bit float";
    case SF_FORMAT_DOUBLE: return text + ", 64-bit float";
    default: return text + ", other samples";
  }
}

}  // namespace lindrel::tool
