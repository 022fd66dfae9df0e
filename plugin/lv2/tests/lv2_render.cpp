// The LV2 plug-in binary of a build through the cases cross_build_render runs the VST plug-in
// through, loaded as a host loads it (dlopen, lv2_descriptor), so that the ARM bundle, run under
// qemu-aarch64, can be compared with the x86 one (by cross_build_render compare).
//   lv2_render PLUGIN_BINARY OUT        e.g. build/linux-arm64/lv2/orvik_lindrel.lv2/orvik_lindrel.so
// A program is given as its port values, as the bundle's preset of that program holds them; the
// all-bands case as those of program 1 with its settings' port values. No host feature is offered,
// as lv2apply offers none.
#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "factory_programs.h"
#include "lv2_ports.h"
#include "parameter_rules.h"
#include "render/render_cases.h"

namespace {

using namespace render_cases;
namespace lv2 = lindrel::lv2;

// The control port values of a case.
std::vector<float> portValues(const ProgramBank& bank, const Case& c) {
  const int program = c.program == kAllBandsOn ? 0 : c.program;
  std::vector<float> ports(lindrel::kParameterCount, 0.0f);
  for (int index = 0; index < lindrel::kParameterCount; ++index)
    if (const auto value = lindrel::recordedValue(bank, program, index))
      ports[static_cast<size_t>(index)] = lv2::exactPortValue(index, *value);
  if (c.program == kAllBandsOn)
    for (const auto& s : kAllBandsSettings) ports[static_cast<size_t>(s.index)] = lv2::exactPortValue(s.index, s.value);
  ports[kFat] = c.fat ? 1.0f : 0.0f;
  return ports;
}

int render(const char* pluginPath, const char* outPath) {
  void* library = dlopen(pluginPath, RTLD_NOW | RTLD_LOCAL);
  const auto entry = library ? reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor")) : nullptr;
  const LV2_Descriptor* descriptor = entry ? entry(0) : nullptr;
  if (!descriptor) {
    std::fprintf(stderr, "lv2_render: cannot load %s: %s\n", pluginPath, library ? "no descriptor" : dlerror());
    return 2;
  }
  std::FILE* out = std::fopen(outPath, "wb");
  if (!out) {
    std::fprintf(stderr, "lv2_render: cannot write %s\n", outPath);
    return 2;
  }
  ProgramBank bank;
  fillFactoryProgramBank(bank.data());
  const std::vector<float> inLeft = noise(kLeftSeed), inRight = noise(kRightSeed);
  std::vector<float> frames(2 * frameCount());
  std::vector<float> left(kMaxBlock), right(kMaxBlock), outLeft(kMaxBlock), outRight(kMaxBlock);
  float latency = 0.0f, peaks[2] = {};
  const LV2_Feature* const noFeatures[] = {nullptr};
  bool ok = true;
  for (const Case& c : cases()) {
    LV2_Handle plugin = descriptor->instantiate(descriptor, c.rate, "", noFeatures);
    if (!plugin) {
      std::fprintf(stderr, "lv2_render: instantiate failed\n");
      ok = false;
      break;
    }
    std::vector<float> controls = portValues(bank, c);
    for (int index = 0; index < lindrel::kParameterCount; ++index)
      descriptor->connect_port(plugin, static_cast<uint32_t>(index), &controls[static_cast<size_t>(index)]);
    descriptor->connect_port(plugin, lv2::kInputLeft, left.data());
    descriptor->connect_port(plugin, lv2::kInputRight, right.data());
    descriptor->connect_port(plugin, lv2::kOutputLeft, outLeft.data());
    descriptor->connect_port(plugin, lv2::kOutputRight, outRight.data());
    descriptor->connect_port(plugin, lv2::kLatencyPort, &latency);
    descriptor->connect_port(plugin, lv2::kPeakLeftPort, &peaks[0]);
    descriptor->connect_port(plugin, lv2::kPeakRightPort, &peaks[1]);
    descriptor->activate(plugin);
    for (int at = 0, b = 0; at < frameCount(); ++b) {
      const int n = std::min(kBlocks[b % std::size(kBlocks)], frameCount() - at);
      std::copy_n(inLeft.begin() + at, n, left.begin());
      std::copy_n(inRight.begin() + at, n, right.begin());
      descriptor->run(plugin, static_cast<uint32_t>(n));
      for (int i = 0; i < n; ++i) {
        frames[2 * static_cast<size_t>(at + i)] = outLeft[static_cast<size_t>(i)];
        frames[2 * static_cast<size_t>(at + i) + 1] = outRight[static_cast<size_t>(i)];
      }
      at += n;
    }
    if (descriptor->deactivate) descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);
    if (std::fwrite(frames.data(), sizeof(float), frames.size(), out) != frames.size()) ok = false;
  }
  if (std::fclose(out) != 0) ok = false;
  dlclose(library);
  if (!ok) std::fprintf(stderr, "lv2_render: writing %s failed\n", outPath);
  return ok ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) return render(argv[1], argv[2]);
  std::fprintf(stderr, "usage: lv2_render PLUGIN_BINARY OUT\n");
  return 2;
}
