// A run starts with the sound of its settings. Driven as a minimal host drives the effect: open, rate,
// block size, the settings before or after mains on, then a 1 kHz sine. Its first 10 ms must come out
// as from an instance whose coefficients settled over a second of silence first (the filters' own
// ring-in is then the same in both); a change during a run still glides.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace {

constexpr VstInt32 kFat = 4, kMiddleSwitch = 20, kMiddleGain = 23;
constexpr VstInt32 kNotched2 = 38;  // program 39: about -23 dB at 1 kHz
constexpr float kPlusSixDb = 0.75f;  // the band gains' square law: (1 + sqrt(6 / 24)) / 2
constexpr VstInt32 kBlock = 512;
constexpr double kAmplitude = 0.25;

// An effect made through main, as many as a test needs, each closed when it goes.
class Effect {
 public:
  Effect() : effect_(pluginMain()(TestHost::callback)) { dispatch(effOpen); }
  ~Effect() {
    if (effect_) dispatch(effClose);
  }
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;
  bool made() const { return effect_ != nullptr; }

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0.0f) {
    return effect_->dispatcher(effect_, opcode, index, value, nullptr, opt);
  }
  void setParameter(VstInt32 index, float value) { effect_->setParameter(effect_, index, value); }

  // The left output of `in` on both inputs, in host blocks.
  std::vector<float> run(const std::vector<float>& in) {
    std::vector<float> out(in.size()), left(kBlock), right(kBlock), outRight(kBlock);
    for (std::size_t at = 0; at < in.size(); at += kBlock) {
      const std::size_t n = std::min<std::size_t>(kBlock, in.size() - at);
      std::copy_n(in.begin() + static_cast<std::ptrdiff_t>(at), n, left.begin());
      std::copy_n(left.begin(), n, right.begin());
      float* inputs[2] = {left.data(), right.data()};
      float* outputs[2] = {out.data() + at, outRight.data()};
      effect_->processReplacing(effect_, inputs, outputs, static_cast<VstInt32>(n));
    }
    return out;
  }

 private:
  AEffect* effect_;
};

std::vector<float> sine(double seconds, double rate) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<float>(kAmplitude * std::sin(2.0 * 3.14159265358979323846 * 1000.0 * double(i) / rate));
  return samples;
}

double peakOf(const std::vector<float>& x, std::size_t from, std::size_t to) {
  double peak = 0.0;
  for (std::size_t i = from; i < std::min(to, x.size()); ++i) peak = std::max(peak, std::fabs(double(x[i])));
  return peak;
}

double decibels(double amplitude) { return 20.0 * std::log10(amplitude / kAmplitude); }

struct Setting {
  const char* name;
  void (*apply)(Effect&);
};

const Setting kSettings[] = {
    {"Notched 2", [](Effect& e) { e.dispatch(effSetProgram, 0, kNotched2); }},
    {"Middle +6 dB", [](Effect& e) {
       e.setParameter(kMiddleSwitch, 1.0f);
       e.setParameter(kMiddleGain, kPlusSixDb);
     }},
};

class StartState : public PluginTest {};

TEST_F(StartState, FirstSamplesSoundAsSettled) {
  // 0.01 dB of the settled output's peak, as the largest difference of any sample.
  const double tolerance = std::pow(10.0, 0.01 / 20.0) - 1.0;
  for (const Setting& setting : kSettings) {
    for (const double rate : {44100.0, 96000.0}) {
      for (const float fat : {0.0f, 1.0f}) {
        for (const bool afterResume : {false, true}) {
          const std::string label = std::string(setting.name) + " at " + std::to_string(int(rate)) + " Hz, FAT " +
                                    (fat ? "on" : "off") + (afterResume ? ", set after resume" : ", set before resume");
          Effect fresh, settled;
          ASSERT_TRUE(fresh.made() && settled.made());
          for (Effect* e : {&fresh, &settled}) {
            e->dispatch(effSetSampleRate, 0, 0, static_cast<float>(rate));
            e->dispatch(effSetBlockSize, 0, kBlock);
            e->setParameter(kFat, fat);
            if (!afterResume) setting.apply(*e);
            e->dispatch(effMainsChanged, 0, 1);
            if (afterResume) setting.apply(*e);
          }
          settled.run(std::vector<float>(static_cast<std::size_t>(rate), 0.0f));
          const std::vector<float> tone = sine(0.010, rate);
          const std::vector<float> a = fresh.run(tone), b = settled.run(tone);
          const double scale = peakOf(b, 0, b.size());
          ASSERT_GT(scale, 0.001) << label;
          std::size_t worst = 0;
          for (std::size_t i = 0; i < a.size(); ++i)
            if (std::fabs(a[i] - b[i]) > std::fabs(a[worst] - b[worst])) worst = i;
          EXPECT_LE(std::fabs(a[worst] - b[worst]), tolerance * scale)
              << label << ": frame " << worst << " is " << a[worst] << ", settled " << b[worst];
        }
      }
    }
  }
}

// Once audio has run, a change glides in: the first cycle after it is still near the old level.
TEST_F(StartState, ChangeDuringARunGlides) {
  const double rate = 44100.0;
  Effect e;
  ASSERT_TRUE(e.made());
  e.dispatch(effSetSampleRate, 0, 0, static_cast<float>(rate));
  e.dispatch(effSetBlockSize, 0, kBlock);
  e.setParameter(kFat, 0.0f);
  e.setParameter(kMiddleSwitch, 1.0f);
  e.dispatch(effMainsChanged, 0, 1);
  const std::vector<float> tone = sine(1.0, rate);
  const std::size_t cycle = 45;  // a little over one period of 1 kHz
  const std::vector<float> before = e.run(std::vector<float>(tone.begin(), tone.begin() + 4410));
  EXPECT_NEAR(decibels(peakOf(before, before.size() - cycle, before.size())), 0.0, 0.05);
  e.setParameter(kMiddleGain, kPlusSixDb);
  const std::vector<float> after = e.run(std::vector<float>(tone.begin() + 4410, tone.end()));
  EXPECT_LT(decibels(peakOf(after, 0, cycle)), 1.0);
  EXPECT_NEAR(decibels(peakOf(after, after.size() - cycle, after.size())), 6.0, 0.05);
}

}  // namespace
