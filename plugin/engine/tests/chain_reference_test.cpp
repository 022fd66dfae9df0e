// The engine's block kernels against the plain definition: every sample through each switched-on
// section's processSample in chain order, the oversampler's uB result carried on: bit for bit where
// the processor has FMA.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cpu_features.h"
#include "engine/oversampler.h"
#include "engine_fixture.h"

namespace lindrel {
namespace {

using test::Rig;
using test::Stereo;

TEST(ChainReference, BlockKernelsDoTheArithmeticOfProcessSample) {
  // Without FMA the engine runs its own arithmetic, within rounding of the definition.
  const bool fused = cpuHasFma();
  for (double fat : {0.0, 1.0}) {
    Rig rig;
    rig.set(kFat, fat);
    rig.restart();
    for (int b = 0; b < kBandCount; ++b) rig.set(bandSwitchIndex(b), 1.0);
    rig.set(kLowCutType, 1.0);
    rig.set(kLowCutFreq, 0.35);
    rig.set(kLowShelfGain, 0.8);
    rig.set(kMiddleGain, 0.2);
    rig.set(kHighCutFreq, 0.75);
    const int order[] = {kLowShelfSections, kLowMidSections, kMiddleSections, kHighMidSections, kHighShelfSections,
                         kLowCutSections + 2, kLowCutSections, kHighCutSections};
    std::vector<FilterSection> left, right;
    for (int i : order) {
      left.push_back(rig.eq.section(i));
      right.push_back(rig.eq.section(i + 1));
    }
    // The settings came after resume and before the first block: the run starts at their designs.
    for (auto* side : {&left, &right})
      for (FilterSection& s : *side) s.startAtDesign();
    Oversampler reference;

    const size_t frames = fat ? 120000 : 70000;  // long enough for every glide to come to rest
    const Stereo in = test::noise(frames, 0.5, 5);
    Stereo out(frames);
    // Odd and even block sizes, across the glide and the rest.
    const int blocks[] = {1, 7, 512, 333, 64, 4096, 2, 129};
    size_t at = 0, changeAt = 0;
    for (int k = 0; at < frames; ++k) {
      if (changeAt == 0 && at > frames * 3 / 4) {  // one band glides again while the others rest
        changeAt = at;
        rig.set(kMiddleFreq, 0.3);
      }
      const int n = static_cast<int>(std::min<size_t>(blocks[(k / 16) % 8], frames - at));
      const float* ins[2] = {in.left.data() + at, in.right.data() + at};
      float* outs[2] = {out.left.data() + at, out.right.data() + at};
      rig.eq.processReplacing(ins, outs, n);
      at += n;
    }
    for (size_t i = 0; i < frames; ++i) {
      if (i == changeAt) {
        for (int c = 0; c < 2; ++c) {
          const FilterSection& design = rig.eq.section(kMiddleSections + c);
          FilterSection& ref = c == 0 ? left[2] : right[2];
          ref.setRate(design.rate());
          ref.setFrequency(design.frequency());
          ref.setQ(design.q());
          ref.setGain(design.gain());
        }
      }
      double subs[2][2];
      int count = 1;
      if (fat) {
        const double x[2] = {in.left[i], in.right[i]};
        double sub[4];
        reference.run(x, 1, sub);
        subs[0][0] = sub[0]; subs[0][1] = sub[1]; subs[1][0] = sub[2]; subs[1][1] = sub[3];
        count = 2;
      } else {
        subs[0][0] = in.left[i];
        subs[0][1] = in.right[i];
      }
      double yl = 0, yr = 0;
      for (int k = 0; k < count; ++k) {
        yl = subs[k][0];
        yr = subs[k][1];
        for (FilterSection& s : left) yl = s.processSample(yl);
        for (FilterSection& s : right) yr = s.processSample(yr);
      }
      if (fused) {
        ASSERT_EQ(out.left[i], static_cast<float>(yl)) << "fat " << fat << " frame " << i;
        ASSERT_EQ(out.right[i], static_cast<float>(yr)) << "fat " << fat << " frame " << i;
      } else {  // rounded apiece: now and then the neighbouring float, and within 1e-9 of the level (0.5)
        ASSERT_NEAR(out.left[i], yl, 0x1p-23 * std::fabs(yl) + 1e-9) << "fat " << fat << " frame " << i;
        ASSERT_NEAR(out.right[i], yr, 0x1p-23 * std::fabs(yr) + 1e-9) << "fat " << fat << " frame " << i;
      }
    }
  }
}

}  // namespace
}  // namespace lindrel
