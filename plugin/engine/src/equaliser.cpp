#include "engine/equaliser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "channel_frames.h"
#include "channel_frames_wide.h"
#include "cpu_features.h"
#include "engine/display_format.h"
#include "sample_pair.h"
#include "section_chain.h"

namespace lindrel {
namespace {

constexpr int kOversampledRun = Oversampler::kMaxFrames;
// Frames the pass-through copies per step.
constexpr int kPassChunk = 128;
// Without oversampling the chain runs over the whole block (up to this many frames) in one pass, so
// its warm-up and drain come once per block.
constexpr int kWholeRun = 4096;
constexpr int kMaxChain = 9;

// Requests to the audio thread, carried out at the start of the next block.
constexpr std::uint32_t kClearBandBit = 1u;            // << band
constexpr std::uint32_t kClearAllSections = 1u << 7;   // suspend
constexpr std::uint32_t kStageClear = 1u << 8;         // suspend: rings and envelopes
constexpr std::uint32_t kStageResume = 1u << 9;        // resume: w = 1023, r trails by n + 1
constexpr std::uint32_t kStageModeReset = 1u << 10;    // LimSat: rings zeroed, r trails w by n + 1, new mode
constexpr std::uint32_t kOversamplerClear = 1u << 11;  // resume
constexpr std::uint32_t kMeterClear = 1u << 12;        // suspend: the four meter rings and block peaks
constexpr std::uint32_t kStartAtDesign = 1u << 13;     // suspend, resume: a new run starts at the designs

constexpr int kCutSectionTypes[2] = {kLowCut, kHighCut};

// What each choice of vectors runs on this processor: the one place the kernels are chosen.
struct Kernels {
  bool fused;             // the chain's FMA build (else the baseline's, which does not fuse on x86)
  FullSteps wideSteps;    // the cascade's wide full steps, or none (two lanes)
  Oversampler::Width oversampling;
  bool avx2Frames;        // the conversions eight frames at a time
  const char* name;
};

// The widest: the cascade's wide full steps by measurement at block 512. Where 512-bit instructions
// keep the clock, the AVX-512F steps are the fastest in both builds (a third faster than AVX2 in the
// 64-bit one). Elsewhere AVX-512F is not taken, as it slows the core's clock for every plug-in on it,
// and the AVX2 steps serve both builds: on 32-bit x86 too they take half the two-lane chain's time,
// keeping their older history in memory. Without FMA every choice is the SSE2 one.
Kernels choose(Equaliser::Vectors vectors) {
  using Vectors = Equaliser::Vectors;
  using Width = Oversampler::Width;
#if defined(__x86_64__) || defined(__i386__)
  if (!cpuHasFma() || vectors == Vectors::Sse2) return {false, nullptr, Width::TwoLanes, false, "sse2"};
#else
  static_cast<void>(vectors);
  return {false, nullptr, Width::TwoLanes, false, "generic"};  // the baseline build's portable two lanes
#endif
  if (vectors == Vectors::Generic || !cpuHasAvx2()) return {true, nullptr, Width::TwoFusedLanes, false, "generic"};
  if (vectors == Vectors::Widest && cpuRunsAvx512AtFullClock())
    return {true, &fullStepsAvx512, Width::EightLanes, true, "avx512"};
  return {true, &fullStepsAvx2, Width::FourLanes, true, "avx2"};
}

const Kernels& kernelsFor(Equaliser::Vectors vectors) {
  using Vectors = Equaliser::Vectors;
  static const Kernels kernels[] = {choose(Vectors::Generic), choose(Vectors::Sse2), choose(Vectors::Avx2),
                                    choose(Vectors::Widest)};
  return kernels[static_cast<int>(vectors)];
}

bool isBandSwitchOrType(int index) {
  return index == kLowCutType || index == kHighCutType || (index >= 8 && index <= 32 && index % 4 == 0);
}

}  // namespace

// The sections one block runs, in chain order, loaded into lanes: both channels in one vector when
// both run, else each channel on its own. The lanes stay loaded from block to block while nothing but
// the chain itself has changed the sections, and are stored back only before something reads or
// changes the sections (syncChainState).
struct ChainPlan {
  int first[kMaxChain];  // the left channel's section of each link; the right one's follows it
  int count = 0;
  bool leftOn = false, rightOn = false, together = false;
  // All of the above in one number, built with them, so that plans compare without reading back what
  // was just stored: three flags, then five bits for each link's section.
  std::uint64_t key = 0;

  bool operator==(const ChainPlan& o) const { return key == o.key; }
};
static_assert(kSectionCount < 31 && 3 + 5 * kMaxChain <= 64);

struct ChainLanes : ChainPlan {
  // The vectors need 16 bytes; the 32-bit Windows heap gives 8 where the compiler counts on 16.
  static void* operator new(std::size_t size) { return ::operator new(size, std::align_val_t{64}); }
  static void operator delete(void* p) { ::operator delete(p, std::align_val_t{64}); }

  FullSteps wideSteps = nullptr;
  bool fused = false;
  bool dirty = false;  // the lanes hold state newer than the sections'
  bool gliding = false;  // a lane has not come to rest
  LaneSection<Pair> pairs[kMaxChain];
  LaneSection<double> lanesL[kMaxChain], lanesR[kMaxChain];
  KeptRegisters kept;  // for the wide steps of pairs
  Pair lastPair[kMaxChain];
  double lastL[kMaxChain], lastR[kMaxChain];
  double frames[2 * kWholeRun];       // one pass of interleaved frames
  double sub[4 * kOversampledRun];    // its sub-samples, with oversampling
};

Equaliser::Equaliser(EngineHost& host)
    : bandCurves(bands_.bandCurves), totalCurve(bands_.totalCurve), host_(host), audio_(new AudioSection[kSectionCount]),
      chain_(new ChainLanes) {
  for (int i = 0; i < kParameterCount; ++i) values_[i].store(blankRecordValue(i), std::memory_order_relaxed);
  values_[kFat].store(0.0, std::memory_order_relaxed);
  values_[kRange].store(0.8333333333333334, std::memory_order_relaxed);
  powerOn_ = switchOn(value(kPower));
  left_ = switchOn(value(kLeft));
  right_ = switchOn(value(kRight));
  outputGain_ = outputGainFactor(value(kOutput));
  limSatMode_ = requestedStageMode_ = activeStageMode_ = limSatMode(value(kLimSat));
  for (int b = 0; b < kBandCount; ++b) {
    bandOn_[b] = bandSwitchOn(value(bandSwitchIndex(b)));
    bandVersion_[b] = 0;
  }
  cutType_[0] = bandSwitchOn(value(kLowCutType));
  cutType_[1] = bandSwitchOn(value(kHighCutType));

  for (int i = 0; i < kSectionCount; ++i) audio_[i].state = bands_.section(i).state();
  updateAllBands();
  for (int i = 0; i < kSectionCount; ++i) {
    const Coefficients& t = bands_.section(i).target();
    const double target[5] = {t.b0, t.b1, t.b2, t.a1, t.a2};
    std::copy(target, target + 5, audio_[i].target);
    audio_[i].step = bands_.section(i).step();
  }
  for (int b = 0; b < kBandCount; ++b) seenVersion_[b] = bandVersion_[b].load(std::memory_order_relaxed);
  stage_.alignForResume(lookahead_);
  suspend();
  applyRequests();
}

Equaliser::~Equaliser() = default;

const char* Equaliser::pathName(Vectors vectors) { return kernelsFor(vectors).name; }

// ---------------------------------------------------------------- parameters

double Equaliser::storedRate() const { return host_.sampleRate(); }

BandSettings Equaliser::bandSettings(int band) const {
  const int base = bandSwitchIndex(band);
  const double f = value(base + 1), q = value(base + 2), last = value(base + 3);
  BandSettings s{bandSwitchOn(value(base)) == 1, 0.0, 0.0, 0.0, 0};
  switch (band) {
    case kLowCut: s.freq = lowCutFrequency(f); s.q = cutQ(q); s.type = bandSwitchOn(last); break;
    case kLowShelf: s.freq = lowShelfFrequency(f); s.q = shelfQ(q); s.gain = squareLawDecibels(last); break;
    case kLowMid: s.freq = lowMidFrequency(f); s.q = lowMidQ(q); s.gain = squareLawDecibels(last); break;
    case kMiddle: s.freq = middleFrequency(f); s.q = middleQ(q); s.gain = squareLawDecibels(last); break;
    case kHighMid: s.freq = highMidFrequency(f); s.q = lowMidQ(q); s.gain = squareLawDecibels(last); break;
    case kHighShelf: s.freq = highShelfFrequency(f); s.q = shelfQ(q); s.gain = squareLawDecibels(last); break;
    case kHighCut: s.freq = highCutFrequency(f); s.q = cutQ(q); s.type = bandSwitchOn(last); break;
    default: break;
  }
  return s;
}

BandContext Equaliser::bandContext() const {
  return {internalRate(), oversamplingActive(), rangeFactor(value(kRange)), squareLawDecibels(value(kOutput))};
}

void Equaliser::updateBand(int band) {
  if (deferDepth_ > 0) {
    dueBands_ |= 1u << band;
    return;
  }
  bands_.update(band, bandSettings(band), bandContext());
  publishBand(band);
}

void Equaliser::endProgramChange() {
  if (deferDepth_ == 0 || --deferDepth_ > 0) return;
  const std::uint32_t due = dueBands_;
  dueBands_ = 0;
  for (int b = 0; b < kBandCount; ++b)
    if (due & (1u << b)) updateBand(b);
}

void Equaliser::updateAllBands() {
  for (int b = 0; b < kBandCount; ++b) updateBand(b);
}

void Equaliser::publishBand(int band) {
  std::atomic<std::uint32_t>& version = bandVersion_[band];
  const std::uint32_t v = version.load(std::memory_order_relaxed);
  version.store(v + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  const int first = firstSectionOfBand(band);
  for (int i = first; i < first + sectionCountOfBand(band); ++i) {
    const Coefficients& t = bands_.section(i).target();
    const double target[5] = {t.b0, t.b1, t.b2, t.a1, t.a2};
    for (int c = 0; c < 5; ++c) published_[i].target[c].store(target[c], std::memory_order_relaxed);
    published_[i].step.store(bands_.section(i).step(), std::memory_order_relaxed);
  }
  version.store(v + 2, std::memory_order_release);
  publishedCount_.fetch_add(1, std::memory_order_release);
}

void Equaliser::setParameter(int index, float value) {
  if (index < 0 || index >= kParameterCount || index == kResetAll) return;
  double v = value;
  if (!std::isfinite(v)) return;
  v = std::clamp(v, kLowestNormalised, kHighestNormalised);
  if (index == kLimSat) v = clampLimSat(v);
  values_[index].store(v, std::memory_order_relaxed);

  switch (index) {
    case kPower: powerOn_ = switchOn(v); return;
    case kLeft: left_ = switchOn(v); replan(); return;
    case kRight: right_ = switchOn(v); replan(); return;
    case kFat: return;  // takes effect at the next resume
    case kScale: return;
    case kLimSat: {
      const int mode = limSatMode(v);
      limSatMode_ = mode;
      lookahead_ = lookaheadFor(validatedRate(storedRate()));
      requestedStageMode_.store(mode, std::memory_order_relaxed);
      request(kStageModeReset);
      return;
    }
    case kOutput: outputGain_ = outputGainFactor(v); updateAllBands(); return;
    case kRange: updateAllBands(); return;
    default: break;
  }
  const int band = bandOfParameter(index);
  if (index == bandSwitchIndex(band)) bandOn_[band] = bandSwitchOn(v);
  if (index == kLowCutType) cutType_[0] = bandSwitchOn(v);
  if (index == kHighCutType) cutType_[1] = bandSwitchOn(v);
  if (isBandSwitchOrType(index)) replan();
  updateBand(band);
  if (isBandSwitchOrType(index)) request(kClearBandBit << band);
}

float Equaliser::getParameter(int index) const {
  if (index < 0 || index >= kParameterCount || index == kResetAll) return 0.0f;
  return static_cast<float>(value(index));
}

double Equaliser::getParameterValue(int index) const {
  if (index < 0 || index >= kParameterCount) return 0.0;
  return derivedValue(index, value(index));
}

void Equaliser::getParameterName(int index, char* text) const { std::strcpy(text, parameterName(index)); }

void Equaliser::getParameterLabel(int index, char* text) const { parameterLabel(index, text); }

bool Equaliser::getParameterProperties(int index, ParameterProperties& p) const { return parameterProperties(index, p); }

void Equaliser::getParameterDisplay(int index, char* text) const {
  text[0] = '\0';
  if (index < 0 || index >= kScale) {
    std::strcpy(text, "   ");
    return;
  }
  const double v = value(index);
  const double d = derivedValue(index, v);
  switch (index) {
    case kResetAll: std::strcpy(text, "Reset!"); return;
    case kFat: formatOnOff(oversamplingActive() ? 1.0 : 0.0, text); return;
    case kRange: formatNumber(d * 100.0, 0, text); std::strcat(text, "%"); return;
    case kLimSat: formatLimSatMode(d, text); return;
    case kOutput: formatDecibels(d, 2, text); return;
    case kLowCutType: case kHighCutType: std::strcpy(text, d == 1.0 ? "24dB/oct" : "12dB/oct"); return;
    default: break;
  }
  if (index == kPower || index == kLeft || index == kRight || isBandSwitchOrType(index)) {
    formatOnOff(d, text);
    return;
  }
  switch ((index - 8) % 4) {
    case 1: formatFrequency(d, text); return;
    case 2: formatNumber(d, 2, text); return;
    default: formatNumber(d, 2, text); std::strcat(text, "dB"); return;
  }
}

int Equaliser::latencySamples() const {
  if (!powerOn()) return 0;
  int samples = 0;
  if (limSatMode_.load(std::memory_order_relaxed) == kVintLim) samples += lookaheadLength() + 1;
  if (oversamplingActive()) samples += 64;
  return samples;
}

double Equaliser::latencyMs() const { return latencySamples() * 1000.0 / validatedRate(storedRate()); }

// ---------------------------------------------------------------- lifecycle

void Equaliser::restartPeakHold(int blocks) {
  peakHoldBlocks_.store(blocks, std::memory_order_relaxed);
  meterRestarts_.fetch_add(1, std::memory_order_release);
}

void Equaliser::suspend() {
  restartPeakHold(100);
  if (deferDepth_ > 0) {
    dueBands_ = (1u << kBandCount) - 1;
  } else {
    for (int i = 0; i < kSectionCount; ++i) bands_.section(i).redesign();
    for (int b = 0; b < kBandCount; ++b) publishBand(b);
  }
  request(kStageClear | kClearAllSections | kMeterClear | kStartAtDesign);
}

void Equaliser::resume() {
  const double h = validatedRate(host_.sampleRate());
  hostRate_ = h;
  const bool fat = oversamplingRequested();
  oversamplingActive_ = fat ? 1 : 0;
  internalRate_ = fat ? 2.0 * h : h;
  request(kOversamplerClear);

  lookahead_ = lookaheadFor(h);
  request(kStageResume);

  const long long latency = host_.outputLatency();
  int block = host_.blockSize();
  if (block <= 0 || block > 4096) block = 256;
  long long write = latency <= 1 || block <= 1 ? 1 : latency * 10 / (static_cast<long long>(block) * 12);
  write = std::clamp(write, 1LL, 255LL);
  meterWriteIndex = static_cast<int>(write);
  meterPublishIndex = 0;
  meterReadIndex = 1;
  restartPeakHold(static_cast<int>(std::trunc(2.0 * h / block)));

  for (int b = 0; b < kBandCount; ++b) host_.reapplyParameter(bandSwitchIndex(b));
  host_.setInitialDelay(latencySamples());
  if (host_.reportsConnectionChanges()) secondInputConnected_ = host_.inputConnected(1) ? 1 : 0;
  request(kStartAtDesign);  // after the band updates above
}

// ---------------------------------------------------------------- audio thread

void Equaliser::applyRequests() {
  if (pending_.load(std::memory_order_relaxed) == 0) return;  // most blocks: no exchange to pay for
  const std::uint32_t bits = pending_.exchange(0, std::memory_order_acquire);
  if (bits == 0) return;
  if (bits & (kClearAllSections | ((kClearBandBit << kBandCount) - 1))) syncChainState();
  for (int b = 0; b < kBandCount; ++b) {
    if (!(bits & kClearAllSections) && !(bits & (kClearBandBit << b))) continue;
    const int first = firstSectionOfBand(b);
    for (int i = first; i < first + sectionCountOfBand(b); ++i) audio_[i].state.clearHistory();
    chainLoaded_ = false;
  }
  if (bits & kStageClear) stage_.clear();
  if (bits & kStageResume) stage_.alignForResume(lookaheadLength());
  if (bits & kStageModeReset) {
    stage_.resetForMode(lookaheadLength());
    activeStageMode_ = requestedStageMode_.load(std::memory_order_relaxed);
  }
  if (bits & kOversamplerClear) oversampler_.clear();
  if (bits & kMeterClear) clearMeters();
  if (bits & kStartAtDesign) startAtDesign_ = true;
}

// The glides of a run that has not yet filtered a sample stand on their targets, so a run starts with
// the sound of its settings, and what was set after resume counts as much as what was set before it.
void Equaliser::startAtDesign() {
  startAtDesign_ = false;
  syncChainState();
  for (int i = 0; i < kSectionCount; ++i) {
    const double* t = audio_[i].target;
    audio_[i].state.smoothed = {t[0], t[1], t[2], t[3], t[4]};
  }
  chainLoaded_ = false;  // the lanes, their resting sets and the kept registers are loaded again
}

void Equaliser::clearMeters() {
  std::fill(std::begin(peakHistoryL), std::end(peakHistoryL), 0.0);
  std::fill(std::begin(peakHistoryR), std::end(peakHistoryR), 0.0);
  std::fill(std::begin(clipHistoryL), std::end(clipHistoryL), 0.0);
  std::fill(std::begin(clipHistoryR), std::end(clipHistoryR), 0.0);
  blockPeakL.store(0.0, std::memory_order_relaxed);
  blockPeakR.store(0.0, std::memory_order_relaxed);
}

void Equaliser::recordMeters(double peakL, double peakR) {
  blockPeakL.store(peakL, std::memory_order_relaxed);
  blockPeakR.store(peakR, std::memory_order_relaxed);
  const int at = meterWriteIndex.load(std::memory_order_relaxed) & (kMeterRingSize - 1);
  peakHistoryL[at] = peakL;
  peakHistoryR[at] = peakR;
  clipHistoryL[at] = peakL >= 1.0 ? 1.0 : 0.0;
  clipHistoryR[at] = peakR >= 1.0 ? 1.0 : 0.0;
  meterWriteIndex.store((at + 1) & (kMeterRingSize - 1), std::memory_order_release);
  meterPublishIndex.store((meterPublishIndex.load(std::memory_order_relaxed) + 1) & (kMeterRingSize - 1),
                          std::memory_order_release);
}

void Equaliser::refreshTargets() {
  // Most blocks: no band has been published since every band was last seen whole.
  const std::uint32_t published = publishedCount_.load(std::memory_order_acquire);
  if (published == seenPublished_) return;
  bool whole = true;
  for (int b = 0; b < kBandCount; ++b) {
    const std::uint32_t before = bandVersion_[b].load(std::memory_order_acquire);
    if (before & 1u) whole = false;
    if (before == seenVersion_[b] || (before & 1u)) continue;
    const int first = firstSectionOfBand(b), count = sectionCountOfBand(b);
    double target[4][5], step[4];
    for (int k = 0; k < count; ++k) {
      for (int c = 0; c < 5; ++c) target[k][c] = published_[first + k].target[c].load(std::memory_order_relaxed);
      step[k] = published_[first + k].step.load(std::memory_order_relaxed);
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    if (bandVersion_[b].load(std::memory_order_relaxed) != before) {  // torn: next block
      whole = false;
      continue;
    }
    seenVersion_[b] = before;
    syncChainState();
    for (int k = 0; k < count; ++k) {
      AudioSection& a = audio_[first + k];
      std::copy(target[k], target[k] + 5, a.target);
      a.step = step[k];
      // Every design of a low-pass section restarts its offset at +1e-12.
      if (b == kHighCut) a.state.offset = 1e-12;
    }
    chainLoaded_ = false;
  }
  if (whole) seenPublished_ = published;
}

void Equaliser::clearProcessingState() {
  syncChainState();
  for (int i = 0; i < kSectionCount; ++i) audio_[i].state.clearHistory();
  chainLoaded_ = false;
  stage_.clear();
  oversampler_.clear();
}

bool Equaliser::processingStateFinite() const {
  // Only the loaded chain's history changes as blocks are processed: every other section's was finite
  // when it left the chain, or was cleared, and audio_ holds the chain's own until the lanes run.
  const ChainLanes& chain = *chain_;
  Pair sum = Pair::both(0.0);
  if (chain.kept.giveBack) {  // the pairs' history is in the wide registers
    if (!chain.kept.historyFinite(chain.kept)) return false;
  } else if (chain.dirty) {
    auto add = [&sum](const auto& l) {
      const auto h = (l.xs[0] + l.xs[1]) + (l.ys[0] + l.ys[1]);
      if constexpr (std::is_same_v<std::decay_t<decltype(h)>, Pair>) sum = sum + h;
      else sum = sum + Pair::of(h, 0.0);
    };
    for (int s = 0; s < chain.count; ++s) {
      if (chain.together) {
        add(chain.pairs[s]);
        continue;
      }
      if (chain.leftOn) add(chain.lanesL[s]);
      if (chain.rightOn) add(chain.lanesR[s]);
    }
  }
  return std::isfinite(sum.left() + sum.right()) && stage_.stateFinite() && oversampler_.stateFinite();
}

void Equaliser::processReplacing(const float* const* inputs, float* const* outputs, int frames) {
  processBlock<false>(inputs, outputs, frames);
}

void Equaliser::process(const float* const* inputs, float* const* outputs, int frames) {
  processBlock<true>(inputs, outputs, frames);
}

// The host's channel buffers of one block. Without a second input the right channel reads silence.
struct BlockBuffers {
  const float* inL;
  const float* inR;  // null: no second input
  float* outL;
  float* outR;
  bool avx2;  // the conversions eight frames at a time

  // Frames from `at` on as interleaved pairs.
  void read(int at, int n, double* frame) const {
    const float* r = inR ? inR + at : nullptr;
    if (avx2) interleaveFramesAvx2(inL + at, r, n, frame);
    else interleaveFrames(inL + at, r, n, frame);
  }
  // Writes n processed frames (interleaved pairs) from frame `at` on and takes their peaks.
  template <bool Accumulate>
  void write(int at, const double* pairs, int n, Pair& peak) const {
    if (!avx2) {
      deinterleaveFrames<Accumulate>(pairs, n, outL + at, outR + at, peak);
      return;
    }
    double peaks[2] = {peak.left(), peak.right()};
    if (Accumulate) accumulateFramesAvx2(pairs, n, outL + at, outR + at, peaks);
    else deinterleaveFramesAvx2(pairs, n, outL + at, outR + at, peaks);
    peak = Pair::of(peaks[0], peaks[1]);
  }
};

template <bool Accumulate>
void Equaliser::processBlock(const float* const* inputs, float* const* outputs, int frames) {
  applyRequests();
  refreshTargets();
  if (frames < 0) frames = 0;
  const bool second = secondInputConnected();
  const bool avx2 = kernelsFor(vectors_.load(std::memory_order_relaxed)).avx2Frames;
  const BlockBuffers buffers{inputs[0], second ? inputs[1] : nullptr, outputs[0], outputs[1], avx2};
  if (startAtDesign_ && frames > 0 && powerOn()) startAtDesign();
  const Pair peak =
      powerOn() ? processPowered<Accumulate>(buffers, frames) : passThrough<Accumulate>(buffers, frames);
  recordMeters(std::min(peak.left(), 4.0), std::min(peak.right(), 4.0));
}

template <bool Accumulate>
Pair Equaliser::passThrough(const BlockBuffers& buffers, int frames) {
  Pair peak = Pair::both(0.0);
  double frame[2 * kPassChunk];
  for (int start = 0; start < frames; start += kPassChunk) {
    const int n = std::min(kPassChunk, frames - start);
    buffers.read(start, n, frame);
    buffers.write<Accumulate>(start, frame, n, peak);
  }
  return peak;
}

template <bool Accumulate>
Pair Equaliser::processPowered(const BlockBuffers& buffers, int frames) {
  refreshStageCoefficients();
  ChainLanes& chain = *chain_;
  // Planned again only when what the plan reads has changed (replan) or the second input has.
  const unsigned version = planVersion_.load(std::memory_order_acquire);
  const bool second = buffers.inR != nullptr;
  ChainPlan plan = chain;
  if (version != plannedVersion_ || second != plannedSecond_) {
    plan = ChainPlan{};
    planChain(plan, second);
    plannedVersion_ = version;
    plannedSecond_ = second;
    const Kernels& kernels = kernelsFor(vectors_.load(std::memory_order_relaxed));  // setVectors replans
    chain.wideSteps = kernels.wideSteps;
    chain.fused = kernels.fused;
  }
  if (!chainLoaded_ || !(plan == static_cast<const ChainPlan&>(chain))) {
    syncChainState();  // the old plan's lanes, before the sections are read again
    static_cast<ChainPlan&>(chain) = plan;
    loadChain(chain);
    chainLoaded_ = true;
    chain.gliding = anyGliding(chain);
  }
  // A kept chain's gliding lanes were last asked whether they have come to rest after the last pass
  // that ran them (below), and nothing has moved them since.

  const bool oversampling = oversamplingActive();
  const double gain = outputGain_.load(std::memory_order_relaxed);
  const int flips = oversampling ? 2 : 1;
  const int mode = activeStageMode_;
  Pair peak = Pair::both(0.0);
  double e = 1e-18;
  double* frame = chain.frames;
  double* sub = chain.sub;
  for (int start = 0; start < frames;) {
    // Gliding passes are as long: after each the glide is asked whether it has come to rest, and the
    // resting steps give the same bits as a glide that has, so a late answer costs only time.
    const int pass = oversampling ? kOversampledRun : kWholeRun;
    const int n = std::min(pass, frames - start);
    buffers.read(start, n, frame);
    double* stream = frame;
    int length = n;
    if (oversampling) {
      oversampler_.run(frame, n, sub);
      stream = sub;
      length = 2 * n;
    }
    runChainOn(chain, stream, length);
    // Output gain on the last sub-sample of each frame, then the output stage.
    if (buffers.avx2) {
      scaleFramesAvx2(stream, oversampling, gain, n, frame);
    } else {
      const Pair g = Pair::both(gain);
      const int last = oversampling ? 1 : 0;
      for (int i = 0; i < n; ++i) (g * Pair::load(stream + 2 * (flips * i + last))).store(frame + 2 * i);
    }
    e = stage_.run(mode, stageCoefficients_, frame, n, e, flips);
    buffers.write<Accumulate>(start, frame, n, peak);
    start += n;
    if (chain.gliding) chain.gliding = retryRest(chain);
  }

  if (!processingStateFinite()) clearProcessingState();
  return peak;
}

void Equaliser::refreshStageCoefficients() {
  const double rate = internalRate();
  const double stored = storedRate();
  if (rate != coefficientRate_ || stored != coefficientStoredRate_) {
    stageCoefficients_ = stageCoefficients(rate, stored);
    coefficientRate_ = rate;
    coefficientStoredRate_ = stored;
  }
}

void Equaliser::planChain(ChainPlan& chain, bool second) {
  chain.leftOn = left_.load(std::memory_order_relaxed) != 0;
  chain.rightOn = right_.load(std::memory_order_relaxed) != 0 && second;
  chain.together = chain.leftOn && chain.rightOn && vectorPath_.load(std::memory_order_relaxed);
  // Counted here, not in chain: a store to first[] could be one to count, which would be read back.
  int count = 0;
  std::uint64_t key = (chain.leftOn ? 1u : 0u) | (chain.rightOn ? 2u : 0u) | (chain.together ? 4u : 0u);
  auto link = [&](int section) {
    key |= static_cast<std::uint64_t>(section + 1) << (3 + 5 * count);
    chain.first[count++] = section;
  };
  // The gain bands, then the cut bands (stage 2 before stage 1 at 24 dB/oct).
  for (int b = kLowShelf; b <= kHighShelf; ++b)
    if (bandOn_[b].load(std::memory_order_relaxed)) link(firstSectionOfBand(b));
  for (int c = 0; c < 2; ++c) {
    const int b = kCutSectionTypes[c];
    if (!bandOn_[b].load(std::memory_order_relaxed)) continue;
    const int type = cutType_[c].load(std::memory_order_relaxed);
    if (type == 1) link(firstSectionOfBand(b) + 2);
    if (type == 0 || type == 1) link(firstSectionOfBand(b));
  }
  chain.count = count;
  chain.key = key;
  oversampler_.useWidth(kernelsFor(vectors_.load(std::memory_order_relaxed)).oversampling);
}

namespace {

// Whether a lane has come to rest, by the chain's build of the kernels.
template <class V>
bool settle(const ChainLanes& chain, LaneSection<V>& lane) {
  return chain.fused ? prepareRestFused(lane) : prepareRest(lane);
}

}  // namespace

void Equaliser::loadChain(ChainLanes& chain) {
  chain.kept.forget();
  for (int s = 0; s < chain.count; ++s) {
    const int at = chain.first[s];
    if (chain.together) {
      loadLane(chain.pairs[s], audio_[at], audio_[at + 1]);
      settle(chain, chain.pairs[s]);
      continue;
    }
    if (chain.leftOn) {
      loadLane(chain.lanesL[s], audio_[at]);
      settle(chain, chain.lanesL[s]);
    }
    if (chain.rightOn) {
      loadLane(chain.lanesR[s], audio_[at + 1]);
      settle(chain, chain.lanesR[s]);
    }
  }
}

// After a pass: a resting lane still holds its two sets (in the order its last run left them); a
// gliding one may have come to rest in it. Whether any still glides.
bool Equaliser::retryRest(ChainLanes& chain) {
  bool gliding = false;
  for (int s = 0; s < chain.count; ++s) {
    if (chain.together) {
      if (!chain.pairs[s].resting) {
        chain.kept.forget();
        gliding = !settle(chain, chain.pairs[s]) || gliding;
      }
      continue;
    }
    if (chain.leftOn && !chain.lanesL[s].resting) gliding = !settle(chain, chain.lanesL[s]) || gliding;
    if (chain.rightOn && !chain.lanesR[s].resting) gliding = !settle(chain, chain.lanesR[s]) || gliding;
  }
  return gliding;
}

bool Equaliser::anyGliding(const ChainLanes& chain) {
  for (int s = 0; s < chain.count; ++s) {
    if (chain.together) {
      if (!chain.pairs[s].resting) return true;
      continue;
    }
    if (chain.leftOn && !chain.lanesL[s].resting) return true;
    if (chain.rightOn && !chain.lanesR[s].resting) return true;
  }
  return false;
}

void Equaliser::runChainOn(ChainLanes& chain, double* stream, int length) {
  if (chain.count <= 0 || length <= 0) return;
  chain.dirty = true;
  if (chain.fused) {
    if (chain.together) {
      runChainFused(chain.pairs, chain.count, stream, length, 0, chain.lastPair, chain.wideSteps, &chain.kept);
      return;
    }
    if (chain.leftOn) runChainFused(chain.lanesL, chain.count, stream, length, 0, chain.lastL);
    if (chain.rightOn) runChainFused(chain.lanesR, chain.count, stream, length, 1, chain.lastR);
    return;
  }
  if (chain.together) {
    runChain(chain.pairs, chain.count, stream, length, 0, chain.lastPair, chain.wideSteps, &chain.kept);
    return;
  }
  if (chain.leftOn) runChain(chain.lanesL, chain.count, stream, length, 0, chain.lastL);
  if (chain.rightOn) runChain(chain.lanesR, chain.count, stream, length, 1, chain.lastR);
}

void Equaliser::syncChainState() {
  ChainLanes& chain = *chain_;
  if (!chain.dirty) return;
  chain.dirty = false;
  chain.kept.takeBack();
  for (int s = 0; s < chain.count; ++s) {
    const int at = chain.first[s];
    if (chain.together) {
      storeLane(chain.pairs[s], chain.lastPair[s], audio_[at], audio_[at + 1]);
      continue;
    }
    if (chain.leftOn) storeLane(chain.lanesL[s], chain.lastL[s], audio_[at]);
    if (chain.rightOn) storeLane(chain.lanesR[s], chain.lastR[s], audio_[at + 1]);
  }
}

}  // namespace lindrel
