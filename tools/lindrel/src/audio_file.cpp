#include "audio_file.h"

#include <algorithm>
#include <cctype>
#include <sndfile.h>

#include "tool_error.h"

namespace lindrel::tool {
namespace {

bool supportedContainer(int major) {
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_AIFF || major == SF_FORMAT_FLAC;
}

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
constexpr SampleFormatName kSampleFormats[] = {
    {"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24}, {"pcm32", SF_FORMAT_PCM_32},
    {"float", SF_FORMAT_FLOAT},  {"double", SF_FORMAT_DOUBLE},
};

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

}  // namespace

AudioFileReader::AudioFileReader(const std::string& path) : path_(path) {
  SF_INFO info{};
  file_ = sf_open(path.c_str(), SFM_READ, &info);
  if (file_ == nullptr) throw ToolError("cannot read " + path + ": " + sf_strerror(nullptr));
  const int major = info.format & SF_FORMAT_TYPEMASK;
  if (!supportedContainer(major)) {
    sf_close(file_);
    file_ = nullptr;
    throw ToolError(path + ": unsupported file type; lindrel reads WAV, AIFF and FLAC");
  }
  if (info.channels < 1 || info.channels > 2) {
    sf_close(file_);
    file_ = nullptr;
    throw ToolError(path + ": " + std::to_string(info.channels) + " channels; lindrel reads mono and stereo files");
  }
  info_.sampleRate = info.samplerate;
  info_.channels = info.channels;
  info_.frames = info.frames;
  info_.format = info.format;
}

AudioFileReader::~AudioFileReader() {
  if (file_ != nullptr) sf_close(file_);
}

int64_t AudioFileReader::read(float* left, float* right, int64_t frames) {
  const auto channels = static_cast<size_t>(info_.channels);
  interleaved_.resize(static_cast<size_t>(frames) * channels);
  const sf_count_t got = sf_readf_float(file_, interleaved_.data(), frames);
  if (got < frames && sf_error(file_) != SF_ERR_NO_ERROR) {
    throw ToolError("cannot read " + path_ + ": " + sf_strerror(file_));
  }
  for (sf_count_t i = 0; i < got; ++i) {
    const auto at = static_cast<size_t>(i) * channels;
    left[i] = interleaved_[at];
    right[i] = interleaved_[at + channels - 1];
  }
  return got;
}

AudioFileWriter::AudioFileWriter(const std::string& path, int sampleRate, int format) : path_(path), pending_(path) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = format;
  file_ = sf_open_fd(pending_.descriptor(), SFM_WRITE, &info, SF_TRUE);
  if (file_ == nullptr) throw ToolError("cannot write " + path + ": " + sf_strerror(nullptr));
  pending_.releaseDescriptor();
  // Integer files clip loud samples rather than wrapping them around.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter() {
  if (file_ != nullptr) sf_close(file_);
}

void AudioFileWriter::write(const float* left, const float* right, int64_t frames) {
  interleaved_.resize(static_cast<size_t>(frames) * 2);
  for (int64_t i = 0; i < frames; ++i) {
    interleaved_[static_cast<size_t>(2 * i)] = left[i];
    interleaved_[static_cast<size_t>(2 * i + 1)] = right[i];
  }
  if (sf_writef_float(file_, interleaved_.data(), frames) != frames) {
    throw ToolError("cannot write " + path_ + ": " + sf_strerror(file_));
  }
}

void AudioFileWriter::commit() {
  const int closed = sf_close(file_);
  file_ = nullptr;
  if (closed != 0) throw ToolError("cannot write " + path_ + ": " + sf_error_number(closed));
  pending_.commit();
}

int outputFormatFor(int inputFormat, const std::string& outputPath, const std::string& sampleFormat) {
  int major = inputFormat & SF_FORMAT_TYPEMASK;
  const std::string extension = lowerExtension(outputPath);
  if (extension == "wav") {
    if (major != SF_FORMAT_WAVEX) major = SF_FORMAT_WAV;
  } else if (extension == "aif" || extension == "aiff") {
    major = SF_FORMAT_AIFF;
  } else if (extension == "flac") {
    major = SF_FORMAT_FLAC;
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
  if (formatValid(major | subtype)) return major | subtype;
  // The container cannot hold the input's samples (float into FLAC, say): keep the most
  // resolution it can.
  for (const int fallback : {SF_FORMAT_PCM_24, SF_FORMAT_PCM_16}) {
    if (formatValid(major | fallback)) return major | fallback;
  }
  throw ToolError("no sample format fits " + outputPath);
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
