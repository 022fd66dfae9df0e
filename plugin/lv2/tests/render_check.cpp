// The files of the LV2-against-VST comparison (tools/compare_lv2.sh):
//   render_check input FILE RATE SETTLE TAIL   a float stereo test signal between SETTLE and TAIL frames of silence
//   render_check compare VST LV2 OFFSET     VST frame i against LV2 frame OFFSET + i, bit for bit
// The VST host tool feeds the plug-in silence to settle and drops the latency; lv2apply does
// neither, so the LV2 input carries the same silence before (and after, for the latency) and its
// output is read from that offset.
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kSignalFrames = 12000;

// Noise, two tones and a burst beyond full scale, so the bands, the oversampler and the limiter all work.
std::vector<float> testSignal(int rate) {
  std::vector<float> frames(2 * kSignalFrames);
  std::uint32_t noise = 12345;
  for (int i = 0; i < kSignalFrames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    const double t = static_cast<double>(i) / rate;
    const double burst = i > kSignalFrames / 2 && i < kSignalFrames / 2 + 2000 ? 2.5 : 1.0;
    frames[2 * i] = static_cast<float>(burst * (0.3 * white + 0.4 * std::sin(2 * M_PI * 220.0 * t)));
    frames[2 * i + 1] = static_cast<float>(burst * (0.2 * white + 0.4 * std::sin(2 * M_PI * 3100.0 * t)));
  }
  return frames;
}

bool writeInput(const char* path, int rate, int settle, int tail) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (!file) return false;
  std::vector<float> frames(2 * static_cast<std::size_t>(settle), 0.0f);
  const std::vector<float> signal = testSignal(rate);
  frames.insert(frames.end(), signal.begin(), signal.end());
  frames.resize(frames.size() + 2 * static_cast<std::size_t>(tail), 0.0f);
  const sf_count_t count = static_cast<sf_count_t>(frames.size() / 2);
  const bool written = sf_writef_float(file, frames.data(), count) == count;
  return sf_close(file) == 0 && written;
}

bool readAll(const char* path, std::vector<float>& frames) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file || info.channels != 2) {
    std::fprintf(stderr, "render_check: cannot read %s as stereo\n", path);
    if (file) sf_close(file);
    return false;
  }
  frames.resize(2 * static_cast<std::size_t>(info.frames));
  const bool read = sf_readf_float(file, frames.data(), info.frames) == info.frames;
  sf_close(file);
  return read;
}

int compare(const char* vstPath, const char* lv2Path, long offset) {
  std::vector<float> vst, lv2;
  if (!readAll(vstPath, vst) || !readAll(lv2Path, lv2)) return 2;
  const std::size_t frames = vst.size() / 2;
  if (frames < static_cast<std::size_t>(kSignalFrames) || lv2.size() / 2 < offset + frames) {
    std::fprintf(stderr, "render_check: %s has %zu frames, %s %zu: too short for offset %ld\n", vstPath, frames,
                 lv2Path, lv2.size() / 2, offset);
    return 1;
  }
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < vst.size(); ++i) {
    if (std::memcmp(&vst[i], &lv2[2 * offset + i], sizeof(float)) != 0 && differing++ == 0) first = i;
  }
  if (differing == 0) return 0;
  std::fprintf(stderr, "render_check: %zu of %zu samples differ, the first at frame %zu (%.9g against %.9g)\n",
               differing, vst.size(), first / 2, vst[first], lv2[2 * offset + first]);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "input") == 0)
    return writeInput(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])) ? 0 : 2;
  if (argc == 5 && std::strcmp(argv[1], "compare") == 0) return compare(argv[2], argv[3], std::atol(argv[4]));
  std::fprintf(stderr, "usage: render_check input FILE RATE SETTLE TAIL | compare VST LV2 OFFSET\n");
  return 2;
}
