#pragma once
// The whole EQ engine: parameter storage, the seven bands, the oversampler, the output stage, block
// processing with the meters, and the suspend and resume sequences.
//
// Threads: setParameter, suspend, resume and every query may run on any thread while the audio thread
// is in processReplacing or process; nothing locks. Values that the audio path reads are atomics it
// takes once per block. Processing state (filter histories, glides, rings, envelopes) belongs to the
// audio thread alone: the other threads post requests (clear a band, reset the output stage, ...) that
// the next block carries out before it processes anything, so a block in flight cannot undo them.
// New filter targets are published per band under a sequence count and taken at the start of a block.
// Coefficients glide to new targets, except at the start of a run: the first block that filters after
// suspend or resume puts every glide on its target, so a run sounds as set from its first sample.
//
// The constructor only keeps the host; the host is first asked by setParameter(LimSat), by resume and
// by every block (its stored rate).

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/band_set.h"
#include "engine/engine_host.h"
#include "engine/meter_ring.h"
#include "engine/output_stage.h"
#include "engine/oversampler.h"
#include "engine/parameters.h"

namespace lindrel {

struct AudioSection;
struct BlockBuffers;
struct ChainLanes;
struct ChainPlan;
struct Pair;

class Equaliser {
 public:
  explicit Equaliser(EngineHost& host);
  ~Equaliser();
  Equaliser(const Equaliser&) = delete;
  Equaliser& operator=(const Equaliser&) = delete;

  // --- Parameters ---
  // Stores the value and carries out its side effects on the engine: band updates and history clears,
  // the output-stage reset on LimSat. Program slots, the editor, ResetAll and FAT's suspend/resume
  // belong to the effect. A value that is not a number or infinite is ignored; finite values are
  // limited to -0.25 .. 1.25.
  void setParameter(int index, float value);
  float getParameter(int index) const;           // 0 for ResetAll and out of range
  double getParameterValue(int index) const;     // the derived value, for the editor
  void getParameterName(int index, char* text) const;
  void getParameterLabel(int index, char* text) const;
  void getParameterDisplay(int index, char* text) const;
  bool getParameterProperties(int index, ParameterProperties& p) const;

  // --- Lifecycle ---
  void suspend();
  // Reads the host rate, block size and latency through the host, re-applies the band switches through
  // host.reapplyParameter and reports the initial delay.
  void resume();

  // Whole programs are applied between these two (they nest): the band updates their values ask
  // for wait, suspend's redesign included, and each band is designed once, at the outermost end,
  // from the last values and rate. The designs are those the updates one by one would have ended
  // with; the values themselves are stored at once.
  void beginProgramChange() { ++deferDepth_; }
  void endProgramChange();

  // --- Processing (audio thread) ---
  void processReplacing(const float* const* inputs, float* const* outputs, int frames);
  void process(const float* const* inputs, float* const* outputs, int frames);  // adds to outputs

  int latencySamples() const;
  double latencyMs() const;  // at the stored host rate (44100 when not a number or outside 20000 .. 200000)

  // --- State for the editor and the effect ---
  bool powerOn() const { return powerOn_.load(std::memory_order_relaxed) != 0; }
  bool oversamplingActive() const { return oversamplingActive_.load(std::memory_order_relaxed) != 0; }
  bool oversamplingRequested() const { return switchOn(value(kFat)); }
  bool secondInputConnected() const { return secondInputConnected_.load(std::memory_order_relaxed) != 0; }
  double hostRate() const { return hostRate_.load(std::memory_order_relaxed); }
  double internalRate() const { return internalRate_.load(std::memory_order_relaxed); }
  int lookaheadLength() const { return lookahead_.load(std::memory_order_relaxed); }
  double scaleFactor() const { return lindrel::scaleFactor(value(kScale)); }

  // Current after refreshCurves, which the editor calls before it draws them.
  const double (&bandCurves)[kBandCount][kCurvePoints];
  const double (&totalCurve)[kCurvePoints];
  void refreshCurves() { bands_.refreshCurves(); }

  // Meter rings: written by the audio thread alone (at the end of every block, and zeroed at the start
  // of the first block after suspend), read by the editor up to meterPublishIndex.
  double peakHistoryL[kMeterRingSize] = {};
  double peakHistoryR[kMeterRingSize] = {};
  double clipHistoryL[kMeterRingSize] = {};
  double clipHistoryR[kMeterRingSize] = {};
  std::atomic<int> meterWriteIndex{1};
  std::atomic<int> meterPublishIndex{0};
  std::atomic<int> meterReadIndex{1};
  std::atomic<double> blockPeakL{0.0};
  std::atomic<double> blockPeakR{0.0};
  // The editor's peak hold lasts this many blocks: 100 after suspend, two seconds' worth after resume.
  int peakHoldBlocks() const { return peakHoldBlocks_.load(std::memory_order_relaxed); }
  // Counts the suspends and resumes; the editor restarts its held peaks when it changes.
  std::uint32_t meterRestarts() const { return meterRestarts_.load(std::memory_order_acquire); }

  // --- For tests, measurements and support ---
  // false runs every chain one channel at a time even where both channels could share vectors.
  void setVectorPath(bool enabled) {
    vectorPath_.store(enabled, std::memory_order_relaxed);
    replan();
  }
  // The kernels and conversions to run: Sse2, the path of processors without FMA (two lanes, every
  // multiply-add a multiply and an add); Generic, two lanes with FMA; Avx2, the AVX2 and FMA kernels;
  // Widest, what the processor runs best (the default). Each as far as the processor has it, else the
  // next narrower. The fused ones give the same bits; Sse2 stays within 1e-9 of the signal of them.
  enum class Vectors { Generic, Sse2, Avx2, Widest };
  void setVectors(Vectors vectors) {
    vectors_.store(vectors, std::memory_order_relaxed);
    replan();
  }
  Vectors vectors() const { return vectors_.load(std::memory_order_relaxed); }
  // What a choice runs on this processor: "sse2", "generic", "avx2" or "avx512".
  static const char* pathName(Vectors vectors);
  const FilterSection& section(int i) const { return bands_.section(i); }
  const OutputStage& outputStage() const { return stage_; }

 private:
  // One block: the requests and new targets, then the bypass or the processing, then the meters.
  template <bool Accumulate>
  void processBlock(const float* const* inputs, float* const* outputs, int frames);
  template <bool Accumulate>
  Pair passThrough(const BlockBuffers& buffers, int frames);
  template <bool Accumulate>
  Pair processPowered(const BlockBuffers& buffers, int frames);
  void refreshStageCoefficients();
  void planChain(ChainPlan& chain, bool second);
  void loadChain(ChainLanes& chain);
  bool retryRest(ChainLanes& chain);
  static bool anyGliding(const ChainLanes& chain);
  void runChainOn(ChainLanes& chain, double* stream, int length);
  // Stores the lanes back into audio_ if they ran since: before anything reads or changes audio_.
  void syncChainState();
  void applyRequests();
  void refreshTargets();
  void startAtDesign();
  void clearProcessingState();
  void clearMeters();
  void recordMeters(double peakL, double peakR);
  void restartPeakHold(int blocks);
  bool processingStateFinite() const;

  double value(int index) const { return values_[index].load(std::memory_order_relaxed); }
  BandSettings bandSettings(int band) const;
  BandContext bandContext() const;
  void updateBand(int band);
  void updateAllBands();
  void publishBand(int band);
  void request(std::uint32_t bits) { pending_.fetch_or(bits, std::memory_order_release); }
  // After a change to what planChain reads: channels, band switches and cut types, the vector paths.
  void replan() { planVersion_.fetch_add(1, std::memory_order_release); }
  double storedRate() const;

  EngineHost& host_;
  BandSet bands_;
  Oversampler oversampler_;
  OutputStage stage_;

  std::atomic<double> values_[kParameterCount];
  std::atomic<int> powerOn_{1}, left_{1}, right_{1};
  std::atomic<int> bandOn_[kBandCount];
  std::atomic<int> cutType_[2];  // LowCut, HighCut
  std::atomic<double> outputGain_{1.0};
  std::atomic<int> limSatMode_{0};
  std::atomic<int> requestedStageMode_{0};
  std::atomic<int> oversamplingActive_{0};
  std::atomic<int> secondInputConnected_{1};
  std::atomic<double> hostRate_{44100.0};
  std::atomic<double> internalRate_{44100.0};
  std::atomic<int> lookahead_{32};
  std::atomic<bool> vectorPath_{true};
  std::atomic<Vectors> vectors_{Vectors::Widest};
  std::atomic<std::uint32_t> pending_{0};
  std::atomic<int> peakHoldBlocks_{100};
  std::atomic<std::uint32_t> meterRestarts_{0};

  // Targets published to the audio thread, each band under a sequence count (odd while writing).
  struct Published {
    std::atomic<double> target[5];
    std::atomic<double> step;
  };
  Published published_[kSectionCount];
  std::atomic<std::uint32_t> bandVersion_[kBandCount];
  std::atomic<std::uint32_t> publishedCount_{0};  // bands published whole, counted after each

  // Audio thread only.
  std::unique_ptr<AudioSection[]> audio_;  // kSectionCount entries
  std::unique_ptr<ChainLanes> chain_;      // the lanes of the last block
  std::atomic<unsigned> planVersion_{0};
  unsigned plannedVersion_ = ~0u;  // of the plan the chain holds
  bool plannedSecond_ = false;
  int deferDepth_ = 0;
  std::uint32_t dueBands_ = 0;  // bit b: band b waits for its update
  bool chainLoaded_ = false;               // false once anything but the chain has changed audio_
  // Set by suspend and resume: the next block that filters starts every glide at its target.
  bool startAtDesign_ = false;
  std::uint32_t seenVersion_[kBandCount] = {};
  std::uint32_t seenPublished_ = 0;                // the count when every band was last seen whole
  int activeStageMode_ = 0;
  double coefficientRate_ = -1.0, coefficientStoredRate_ = -1.0;
  StageCoefficients stageCoefficients_{};
};

}  // namespace lindrel
