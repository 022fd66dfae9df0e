// The same input through the plug-in file of each build, to compare their audio bit for bit.
//   cross_build_render render PLUGIN OUT               runs every case, writes the raw output
//   cross_build_render compare BOUND REFERENCE OTHER...  compares outputs case by case
// A case is a factory program, or "Default" with every band on and knobs off their stored values,
// with FAT off or on, at 44100 or 96000 Hz. The input is noise made from integers (the same floats
// in every build) with a loud last quarter for the limiter and saturation modes. The output is the
// cases in order, each frames x (left, right) as little-endian float32.
// compare exits 0 when every OTHER equals REFERENCE or differs from it by at most BOUND float steps
// per sample, 1 when one differs by more, 2 when a file is missing or not a whole output.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "plugin_library.h"
#include "render_cases.h"

namespace {

using namespace render_cases;

int hostRate = 44100;

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return hostRate;
    case audioMasterGetBlockSize: return kMaxBlock;
    default: return 0;
  }
}

void setAllBandsOn(AEffect* effect) {
  for (const auto& s : kAllBandsSettings) effect->setParameter(effect, s.index, s.value);
}

int render(const char* pluginPath, const char* outPath) {
  PluginLibrary library(pluginPath);
  PluginEntry entry = library.loaded() ? library.entry("main") : nullptr;
  if (!entry) {
    std::fprintf(stderr, "cross_build_render: cannot load %s: %s\n", pluginPath, library.error().c_str());
    return 2;
  }
  std::FILE* out = std::fopen(outPath, "wb");
  if (!out) {
    std::fprintf(stderr, "cross_build_render: cannot write %s\n", outPath);
    return 2;
  }
  const std::vector<float> inLeft = noise(kLeftSeed), inRight = noise(kRightSeed);
  std::vector<float> frames(2 * static_cast<size_t>(frameCount()));
  bool ok = true;
  for (const Case& c : cases()) {
    hostRate = c.rate;
    AEffect* effect = entry(hostCallback);
    if (!effect) {
      std::fprintf(stderr, "cross_build_render: main gave no effect\n");
      ok = false;
      break;
    }
    auto dispatch = [effect](VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt = 0.0f) {
      return effect->dispatcher(effect, opcode, index, value, nullptr, opt);
    };
    dispatch(effOpen, 0, 0);
    dispatch(effSetSampleRate, 0, 0, static_cast<float>(c.rate));
    dispatch(effSetBlockSize, 0, kMaxBlock);
    dispatch(effSetProgram, 0, c.program == kAllBandsOn ? 0 : c.program);
    if (c.program == kAllBandsOn) setAllBandsOn(effect);
    effect->setParameter(effect, kFat, c.fat ? 1.0f : 0.0f);
    dispatch(effMainsChanged, 0, 1);
    std::vector<float> left(kMaxBlock), right(kMaxBlock), outLeft(kMaxBlock), outRight(kMaxBlock);
    for (int at = 0, b = 0; at < frameCount(); ++b) {
      const int n = std::min(kBlocks[b % std::size(kBlocks)], frameCount() - at);
      std::copy_n(inLeft.begin() + at, n, left.begin());
      std::copy_n(inRight.begin() + at, n, right.begin());
      float* inputs[2] = {left.data(), right.data()};
      float* outputs[2] = {outLeft.data(), outRight.data()};
      effect->processReplacing(effect, inputs, outputs, n);
      for (int i = 0; i < n; ++i) {
        frames[2 * static_cast<size_t>(at + i)] = outLeft[static_cast<size_t>(i)];
        frames[2 * static_cast<size_t>(at + i) + 1] = outRight[static_cast<size_t>(i)];
      }
      at += n;
    }
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose, 0, 0);
    // The files are compared byte for byte: little-endian, as every build here is.
    if (std::fwrite(frames.data(), sizeof(float), frames.size(), out) != frames.size()) ok = false;
  }
  if (std::fclose(out) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "cross_build_render: writing %s failed\n", outPath);
  return ok ? 0 : 2;
}

std::string caseName(const Case& c) {
  return c.program == kAllBandsOn ? "all bands on," : "program " + std::to_string(c.program) + ",";
}

bool readOutput(const char* path, std::vector<float>& samples) {
  const size_t expected = cases().size() * 2 * frameCount();
  samples.assign(expected + 1, 0.0f);
  std::FILE* in = std::fopen(path, "rb");
  if (!in) return false;
  const size_t got = std::fread(samples.data(), sizeof(float), samples.size(), in);
  std::fclose(in);
  samples.resize(expected);
  return got == expected;  // one more would mean the file is longer than the cases
}

// The distance in float steps between two finite floats of any sign.
std::int64_t floatSteps(float a, float b) {
  auto ordered = [](float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? -static_cast<std::int64_t>(i & 0x7fffffff) : static_cast<std::int64_t>(i);
  };
  return std::llabs(ordered(a) - ordered(b));
}

int compare(const char* boundText, int count, char** paths) {
  char* end = nullptr;
  const long bound = std::strtol(boundText, &end, 10);
  if (*boundText == '\0' || *end != '\0' || bound < 0) {
    std::fprintf(stderr, "cross_build_render: BOUND is a whole number of float steps\n");
    return 2;
  }
  std::vector<float> reference, other;
  if (!readOutput(paths[0], reference)) {
    std::fprintf(stderr, "cross_build_render: %s is missing or not a full output\n", paths[0]);
    return 2;
  }
  bool within = true;
  const std::vector<Case> all = cases();
  for (int f = 1; f < count; ++f) {
    if (!readOutput(paths[f], other)) {
      std::fprintf(stderr, "cross_build_render: %s is missing or not a full output\n", paths[f]);
      return 2;
    }
    std::printf("%s against %s:\n", paths[f], paths[0]);
    size_t differing = 0;
    std::int64_t widest = 0;
    double largest = 0.0;
    for (size_t k = 0; k < all.size(); ++k) {
      size_t caseDiffering = 0;
      std::int64_t caseSteps = 0;
      double caseLargest = 0.0;
      for (size_t i = k * 2 * frameCount(); i < (k + 1) * 2 * frameCount(); ++i) {
        const float a = reference[i], b = other[i];
        if (std::memcmp(&a, &b, sizeof a) == 0) continue;
        ++caseDiffering;
        const bool finite = std::isfinite(a) && std::isfinite(b);
        caseSteps = std::max(caseSteps, finite ? floatSteps(a, b) : INT64_MAX);
        caseLargest = std::max(caseLargest, finite ? std::fabs(double(a) - double(b)) : INFINITY);
      }
      if (caseDiffering)
        std::printf("  %-15s FAT %s, %5d Hz: %zu of %d samples differ, by up to %lld float step%s (%.3g)\n",
                    caseName(all[k]).c_str(), all[k].fat ? "on " : "off", all[k].rate, caseDiffering, 2 * frameCount(),
                    static_cast<long long>(caseSteps), caseSteps == 1 ? "" : "s", caseLargest);
      differing += caseDiffering;
      widest = std::max(widest, caseSteps);
      largest = std::max(largest, caseLargest);
    }
    if (differing == 0) {
      std::printf("  identical, %zu samples in %zu cases\n", reference.size(), all.size());
    } else {
      std::printf("  %zu of %zu samples differ, by up to %lld float step%s (%.3g); the bound is %ld\n",
                  differing, reference.size(), static_cast<long long>(widest), widest == 1 ? "" : "s", largest, bound);
      if (widest > bound) within = false;
    }
  }
  return within ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "render") == 0) return render(argv[2], argv[3]);
  if (argc >= 5 && std::strcmp(argv[1], "compare") == 0) return compare(argv[2], argc - 3, argv + 3);
  std::fprintf(stderr, "usage: cross_build_render render PLUGIN OUT\n"
                       "       cross_build_render compare BOUND REFERENCE OTHER...\n");
  return 2;
}
