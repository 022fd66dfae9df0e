#pragma once
// A cascade of filter sections run over a stream of samples. V = double runs one channel; V = Pair runs
// left and right together. Every path does, per section and sample, the arithmetic of
// FilterSection::processSample: with FMA exactly, so all of them give the same bits; the baseline
// build on x86 multiplies and adds without fusing in the difference equation (processors without FMA),
// within rounding of it, and glides the same bits.
//
// The kernels are built twice: here for the baseline processor and in section_chain_fused.cpp with
// AVX and FMA. Each build puts its functions in its own namespace (LINDREL_CHAIN_KERNELS), so no
// copy made for one instruction set can stand in for the other; the types are shared.
//
// Speed: the cascade is scheduled as a wavefront (in step t, section s works on sample t - s), so the
// sections of one step do not wait for each other and the recursions overlap. Once a section's glide
// has come to rest it alternates between two coefficient sets for ever (the +-offset it adds is all
// that moves it); such a section runs those two sets instead of computing the glide.

#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/filter_section.h"
#include "fused_multiply_add_pairs.h"
#include "sample_pair.h"

namespace lindrel {

constexpr int kMaxChainSections = 9;

// The audio thread's copy of one section: the targets it glides toward and the running state.
struct AudioSection {
  double target[5];
  double step;
  SectionState state;
};

template <class V>
struct LaneSection {
  V target[5];
  V step;
  V offset;
  V smoothed[5];
  // The glide's constants (prepareGlide): keep, and the biases and offsets of the even and the odd
  // samples from the start of the run.
  V keep;
  V biasEven[5], biasOdd[5];
  // History by sample parity: the input and output of sample j sit in slot j & 1, counted from the start
  // of the run (so slot 1 holds x1/y1 and slot 0 x2/y2 when a run starts); no shifting per sample.
  V xs[2], ys[2];
  V offsetEven, offsetOdd;
  // At rest: the sets of the even and the odd samples from the start of the stream.
  V restEven[5], restOdd[5];
  V termEven, termOdd;  // offsetTerm of the targets with the even and the odd offset
  bool resting;
};

enum class StepKind { Rest, Glide, Mixed };

// The wide registers of the last whole run at rest, kept for the next such run: its packed resting
// sets, until a section's sets change, and its history and carried outputs, until anything else is
// to run on the sections or read them (takeBack). Packing them again costs more than a short run's steps.
struct KeptRegisters {
  alignas(64) unsigned char bytes[12 * sizeof(LaneSection<Pair>)];
  alignas(64) unsigned char carried[12 * sizeof(Pair)];
  const void* packedBy = nullptr;  // the wide steps whose layout holds the sets; null: none kept
  LaneSection<Pair>* sections = nullptr;
  int count = 0;
  // Where the history is kept: writes it back to the sections and their latest outputs to lastOut.
  void (*giveBack)(KeptRegisters&) = nullptr;
  bool (*historyFinite)(const KeptRegisters&) = nullptr;
  Pair* lastOut = nullptr;
  // While both sets and history are kept: the next whole run at rest (length >= count) on the
  // registers alone, and the wide steps it belongs to.
  void (*run)(KeptRegisters&, double* pairs, int length) = nullptr;
  const void* runBy = nullptr;

  bool runs(const void* wide, const LaneSection<Pair>* of, int n) const {
    return run && runBy == wide && sections == of && count == n;  // run: both are kept
  }
  void takeBack() {
    run = nullptr;
    if (!giveBack) return;
    void (*to)(KeptRegisters&) = giveBack;
    giveBack = nullptr;
    to(*this);
  }
  void forget() {
    takeBack();
    packedBy = nullptr;
  }
};

// The wavefront's steps t in [from, to) of a run of `length` samples over `count` sections with
// several sections per wide register: two per 256-bit one (AVX2 with FMA) or four per 512-bit one
// (AVX-512F), x86 only, the caller checks the processor. They continue from carry, the sections'
// latest outputs, and leave sections and carry as the two-lane steps would, bit for bit; a resting
// section's glide state is left for finishRun. Steps of the warm-up and the drain (t < count - 1 or
// t >= length), where some sections have no sample, come only in whole runs (from 0 to
// length + count - 1, length >= count): every run at rest is one, and a glide's where
// wideGlidesWhole(wide); otherwise a glide's steps are full ones. `kept` (may be null) keeps the
// registers of a run at rest for the next (the caller forgets them when a section's sets change, and
// takes them back before anything else touches the sections); carry is then lastOut, and must outlive them.
using FullSteps = void (*)(LaneSection<Pair>* sections, int count, Pair* carry, double* pairs, int from, int to,
                           int length, StepKind kind, KeptRegisters* kept);
void fullStepsAvx2(LaneSection<Pair>* sections, int count, Pair* carry, double* pairs, int from, int to, int length,
                   StepKind kind, KeptRegisters* kept);
void fullStepsAvx512(LaneSection<Pair>* sections, int count, Pair* carry, double* pairs, int from, int to,
                     int length, StepKind kind, KeptRegisters* kept);
bool wideGlidesWhole(FullSteps wide);

// runChain of the FMA build (section_chain_fused.cpp), for processors that have it.
void runChainFused(LaneSection<double>* sections, int count, double* pairs, int length, int channel, double* lastOut);
void runChainFused(LaneSection<Pair>* sections, int count, double* pairs, int length, int channel, Pair* lastOut,
                   FullSteps wide, KeptRegisters* kept = nullptr);
// prepareRest of that build: the baseline's steps do not fuse, and it runs at every pass of a glide.
bool prepareRestFused(LaneSection<double>& section);
bool prepareRestFused(LaneSection<Pair>& section);

#ifndef LINDREL_CHAIN_KERNELS
#define LINDREL_CHAIN_KERNELS baseline
#endif
inline namespace LINDREL_CHAIN_KERNELS {

template <class V>
struct Lane;
template <>
struct Lane<double> {
  static double load(const double* pairs, int t, int channel) { return pairs[2 * t + channel]; }
  static void store(double* pairs, int t, int channel, double v) { pairs[2 * t + channel] = v; }
};
template <>
struct Lane<Pair> {
  static Pair load(const double* pairs, int t, int) { return Pair::load(pairs + 2 * t); }
  static void store(double* pairs, int t, int, Pair v) { v.store(pairs + 2 * t); }
};

inline void readSection(const AudioSection& s, double target[5], double& step, double& offset, double smoothed[5],
                        double hist[4]) {
  std::memcpy(target, s.target, sizeof s.target);
  step = s.step;
  offset = s.state.offset;
  const Coefficients& m = s.state.smoothed;
  smoothed[0] = m.b0; smoothed[1] = m.b1; smoothed[2] = m.b2; smoothed[3] = m.a1; smoothed[4] = m.a2;
  hist[0] = s.state.x1; hist[1] = s.state.x2; hist[2] = s.state.y1; hist[3] = s.state.y2;
}

inline void loadLane(LaneSection<double>& l, const AudioSection& s) {
  double hist[4];
  readSection(s, l.target, l.step, l.offset, l.smoothed, hist);
  l.xs[1] = hist[0]; l.xs[0] = hist[1]; l.ys[1] = hist[2]; l.ys[0] = hist[3];
}

inline void loadLane(LaneSection<Pair>& l, const AudioSection& a, const AudioSection& b) {
  double ta[5], tb[5], sa[5], sb[5], ha[4], hb[4], stepA, stepB, offA, offB;
  readSection(a, ta, stepA, offA, sa, ha);
  readSection(b, tb, stepB, offB, sb, hb);
  for (int c = 0; c < 5; ++c) {
    l.target[c] = Pair::of(ta[c], tb[c]);
    l.smoothed[c] = Pair::of(sa[c], sb[c]);
  }
  l.step = Pair::of(stepA, stepB);
  l.offset = Pair::of(offA, offB);
  l.xs[1] = Pair::of(ha[0], hb[0]); l.xs[0] = Pair::of(ha[1], hb[1]);
  l.ys[1] = Pair::of(ha[2], hb[2]); l.ys[0] = Pair::of(ha[3], hb[3]);
}

inline void writeSection(AudioSection& s, double offset, const double smoothed[5], double x1, double x2, double y1,
                         double y2, double y) {
  s.state.offset = offset;
  s.state.smoothed = {smoothed[0], smoothed[1], smoothed[2], smoothed[3], smoothed[4]};
  s.state.x1 = x1; s.state.x2 = x2; s.state.y1 = y1; s.state.y2 = y2;
  s.state.xin = x1 + offset;
  s.state.y = y;
}

// Between runs the slots are kept as if the next run started: slot 1 is the latest sample.
template <class V>
void realignHistory(LaneSection<V>& l, int length) {
  if (length % 2 == 0) return;
  const V x = l.xs[0], y = l.ys[0];
  l.xs[0] = l.xs[1];
  l.ys[0] = l.ys[1];
  l.xs[1] = x;
  l.ys[1] = y;
}

inline void storeLane(const LaneSection<double>& l, double y, AudioSection& s) {
  writeSection(s, l.offset, l.smoothed, l.xs[1], l.xs[0], l.ys[1], l.ys[0], y);
}

inline void storeLane(const LaneSection<Pair>& l, Pair y, AudioSection& a, AudioSection& b) {
  double sa[5], sb[5];
  for (int c = 0; c < 5; ++c) {
    sa[c] = l.smoothed[c].left();
    sb[c] = l.smoothed[c].right();
  }
  writeSection(a, l.offset.left(), sa, l.xs[1].left(), l.xs[0].left(), l.ys[1].left(), l.ys[0].left(), y.left());
  writeSection(b, l.offset.right(), sb, l.xs[1].right(), l.xs[0].right(), l.ys[1].right(), l.ys[0].right(),
               y.right());
}

template <class V>
inline bool sameBits(V a, V b) {
  double x[2], y[2];
  if constexpr (sizeof(V) == sizeof(double)) {
    std::memcpy(x, &a, sizeof a);
    std::memcpy(y, &b, sizeof b);
    return std::memcmp(x, y, sizeof(double)) == 0;
  } else {
    a.store(x);
    b.store(y);
    return std::memcmp(x, y, sizeof x) == 0;
  }
}

inline double broadcast(double x, double) { return x; }
inline Pair broadcast(double x, Pair) { return Pair::both(x); }

// The glide's constants for a run starting after the sample whose offset l.offset holds.
template <class V>
void prepareGlide(LaneSection<V>& l) {
  l.offsetEven = -l.offset;
  l.offsetOdd = l.offset;
  l.keep = broadcast(1.0, l.step) - l.step;
  for (int c = 0; c < 5; ++c) {
    l.biasEven[c] = glideBias(l.target[c], l.step, l.offsetEven);
    l.biasOdd[c] = glideBias(l.target[c], l.step, l.offsetOdd);
  }
  l.termEven = offsetTerm(l.target, l.offsetEven);
  l.termOdd = offsetTerm(l.target, l.offsetOdd);
}

// Whether the glide has come to rest (two steps bring back the very same coefficients); if so the two
// sets are recorded for the resting kernel. Prepares the glide first.
template <class V>
bool prepareRest(LaneSection<V>& l) {
  prepareGlide(l);
  V first[5], second[5];
  for (int c = 0; c < 5; ++c) {
    first[c] = glideCoefficient(l.smoothed[c], l.keep, l.biasEven[c]);
    second[c] = glideCoefficient(first[c], l.keep, l.biasOdd[c]);
  }
  l.resting = false;
  for (int c = 0; c < 5; ++c)
    if (!sameBits(second[c], l.smoothed[c])) return false;
  l.resting = true;
  for (int c = 0; c < 5; ++c) {
    l.restEven[c] = first[c];
    l.restOdd[c] = second[c];
  }
  return true;
}

// After a run of `length` samples an odd length swaps the even and odd constants for the next run;
// a resting section's glide then stands on its even set.
template <class V>
void finishRun(LaneSection<V>& l, int length) {
  if (length % 2 == 0) return;
  for (int c = 0; c < 5; ++c) {
    const V bias = l.biasEven[c];
    l.biasEven[c] = l.biasOdd[c];
    l.biasOdd[c] = bias;
  }
  if (l.resting) {
    for (int c = 0; c < 5; ++c) {
      l.smoothed[c] = l.restEven[c];
      const V even = l.restEven[c];
      l.restEven[c] = l.restOdd[c];
      l.restOdd[c] = even;
    }
    l.offset = l.offsetEven;
  }
  const V even = l.offsetEven;
  l.offsetEven = l.offsetOdd;
  l.offsetOdd = even;
  const V term = l.termEven;
  l.termEven = l.termOdd;
  l.termOdd = term;
}

#define LINDREL_ALWAYS_INLINE [[gnu::always_inline]] inline

// The difference equation of sample parity P with coefficients c and offset term k.
template <int P, class V>
LINDREL_ALWAYS_INLINE V filterSample(LaneSection<V>& l, V x, const V* c, V k) {
  const V y = sectionOutput(c, k, x, l.xs[P ^ 1], l.xs[P], l.ys[P ^ 1], l.ys[P]);
  l.ys[P] = y;
  l.xs[P] = x;
  return y;
}

struct GlideStep {
  template <int P, class V>
  LINDREL_ALWAYS_INLINE static V apply(LaneSection<V>& l, V x) {
    const V* bias = P ? l.biasOdd : l.biasEven;
    l.offset = P ? l.offsetOdd : l.offsetEven;
    for (int c = 0; c < 5; ++c) l.smoothed[c] = glideCoefficient(l.smoothed[c], l.keep, bias[c]);
    return filterSample<P>(l, x, l.smoothed, P ? l.termOdd : l.termEven);
  }
};

struct RestStep {
  template <int P, class V>
  LINDREL_ALWAYS_INLINE static V apply(LaneSection<V>& l, V x) {
    return filterSample<P>(l, x, P ? l.restOdd : l.restEven, P ? l.termOdd : l.termEven);
  }
};

// Some sections at rest, others gliding (after a change to one band): each takes its own step; the
// branch goes the same way all block long.
struct MixedStep {
  template <int P, class V>
  LINDREL_ALWAYS_INLINE static V apply(LaneSection<V>& l, V x) {
    return l.resting ? RestStep::apply<P>(l, x) : GlideStep::apply<P>(l, x);
  }
};

// The wavefront over N sections: step t feeds sample t - s to section s, from the last section down so
// each reads what the one before it made in the previous step.
template <class V, class Step, int S, int Parity>
LINDREL_ALWAYS_INLINE void waveSection(LaneSection<V>* l, V* carry, const double* pairs, int t, int channel) {
  const V x = S == 0 ? Lane<V>::load(pairs, t, channel) : carry[S > 0 ? S - 1 : 0];
  carry[S] = Step::template apply<Parity>(l[S], x);
}

// One full step with every section busy; TParity is the parity of t, so each section's sample parity
// is known at compile time.
template <class V, class Step, int N, int TParity, int... I>
LINDREL_ALWAYS_INLINE void fullStep(LaneSection<V>* l, V* carry, double* pairs, int t, int channel, std::integer_sequence<int, I...>) {
  (waveSection<V, Step, N - 1 - I, (TParity + N - 1 - I) & 1>(l, carry, pairs, t, channel), ...);
  Lane<V>::store(pairs, t - (N - 1), channel, carry[N - 1]);
}

template <class V, class Step>
inline void partialStep(LaneSection<V>* l, V* carry, double* pairs, int t, int lo, int hi, int last, int channel) {
  for (int s = hi; s >= lo; --s) {
    const V x = s <= 0 ? Lane<V>::load(pairs, t, channel) : carry[s - 1];
    carry[s] = ((t - s) & 1) ? Step::template apply<1>(l[s], x) : Step::template apply<0>(l[s], x);
  }
  if (hi == last) Lane<V>::store(pairs, t - last, channel, carry[last]);
}

// The warm-up, steps 0 to N - 2 (sections T down to 0 busy in step T), unrolled so every parity is
// known at compile time; for runs of at least N - 1 samples.
template <class V, class Step, int T, int... S>
LINDREL_ALWAYS_INLINE void warmUpStep(LaneSection<V>* l, V* carry, const double* pairs, int channel,
                                      std::integer_sequence<int, S...>) {
  (waveSection<V, Step, T - S, S & 1>(l, carry, pairs, T, channel), ...);
}

template <class V, class Step, int... T>
LINDREL_ALWAYS_INLINE void warmUpSteps([[maybe_unused]] LaneSection<V>* l, [[maybe_unused]] V* carry,
                                       [[maybe_unused]] const double* pairs, [[maybe_unused]] int channel,
                                       std::integer_sequence<int, T...>) {
  (warmUpStep<V, Step, T>(l, carry, pairs, channel, std::make_integer_sequence<int, T + 1>{}), ...);
}

// The drain, steps length + D for D = 0 to N - 2 (sections N - 1 down to D + 1 busy), each storing one
// output; LP is the parity of length.
template <class V, class Step, int N, int LP, int D, int... I>
LINDREL_ALWAYS_INLINE void drainStep(LaneSection<V>* l, V* carry, double* pairs, int length, int channel,
                                     std::integer_sequence<int, I...>) {
  (waveSection<V, Step, N - 1 - I, (LP + D + N - 1 - I) & 1>(l, carry, pairs, length + D, channel), ...);
  Lane<V>::store(pairs, length + D - (N - 1), channel, carry[N - 1]);
}

template <class V, class Step, int N, int LP, int... D>
LINDREL_ALWAYS_INLINE void drainSteps([[maybe_unused]] LaneSection<V>* l, [[maybe_unused]] V* carry,
                                      [[maybe_unused]] double* pairs, [[maybe_unused]] int length,
                                      [[maybe_unused]] int channel, std::integer_sequence<int, D...>) {
  (drainStep<V, Step, N, LP, D>(l, carry, pairs, length, channel, std::make_integer_sequence<int, N - 1 - D>{}), ...);
}

template <class V, class Step, int N>
LINDREL_ALWAYS_INLINE void warmUp(LaneSection<V>* l, V* carry, const double* pairs, int channel) {
  warmUpSteps<V, Step>(l, carry, pairs, channel, std::make_integer_sequence<int, N - 1>{});
}

template <class V, class Step, int N>
LINDREL_ALWAYS_INLINE void drain(LaneSection<V>* l, V* carry, double* pairs, int length, int channel) {
  using Steps = std::make_integer_sequence<int, N - 1>;
  if (length & 1) drainSteps<V, Step, N, 1>(l, carry, pairs, length, channel, Steps{});
  else drainSteps<V, Step, N, 0>(l, carry, pairs, length, channel, Steps{});
}

// The working copy of a section holds what its step reads, and gives back what the step changes.
template <class Step, class V>
LINDREL_ALWAYS_INLINE void takeIn(LaneSection<V>& to, const LaneSection<V>& from) {
  if constexpr (std::is_same_v<Step, RestStep>) {
    for (int c = 0; c < 5; ++c) {
      to.restEven[c] = from.restEven[c];
      to.restOdd[c] = from.restOdd[c];
    }
    to.termEven = from.termEven;
    to.termOdd = from.termOdd;
  } else if constexpr (std::is_same_v<Step, GlideStep>) {
    for (int c = 0; c < 5; ++c) {
      to.smoothed[c] = from.smoothed[c];
      to.biasEven[c] = from.biasEven[c];
      to.biasOdd[c] = from.biasOdd[c];
    }
    to.keep = from.keep;
    to.offsetEven = from.offsetEven;
    to.offsetOdd = from.offsetOdd;
    to.termEven = from.termEven;
    to.termOdd = from.termOdd;
  } else {
    to = from;
    return;
  }
  to.xs[0] = from.xs[0]; to.xs[1] = from.xs[1];
  to.ys[0] = from.ys[0]; to.ys[1] = from.ys[1];
}

template <class Step, class V>
LINDREL_ALWAYS_INLINE void giveBack(LaneSection<V>& to, const LaneSection<V>& from) {
  if constexpr (std::is_same_v<Step, GlideStep>) {
    for (int c = 0; c < 5; ++c) to.smoothed[c] = from.smoothed[c];
    to.offset = from.offset;
  } else if constexpr (!std::is_same_v<Step, RestStep>) {
    to = from;
    return;
  }
  to.xs[0] = from.xs[0]; to.xs[1] = from.xs[1];
  to.ys[0] = from.ys[0]; to.ys[1] = from.ys[1];
}

// f(std::integral_constant<int, I>) for each I, in order. The kernels copy in and out of their local
// arrays with it: an array indexed by a loop counter is kept in memory, with a store and a reload on
// every use.
template <class F, int... I>
LINDREL_ALWAYS_INLINE void forEachIndex(std::integer_sequence<int, I...>, F f) {
  (f(std::integral_constant<int, I>{}), ...);
}

// Runs shorter than N - 1 samples: partial steps only, on the sections themselves.
template <class V, class Step, int N>
void runShortWave(LaneSection<V>* sections, double* pairs, int length, int channel, V* lastOut) {
  V carry[N] = {};
  for (int t = 0; t < length + N - 1; ++t)
    partialStep<V, Step>(sections, carry, pairs, t, t >= length ? t - length + 1 : 0, t < N - 1 ? t : N - 1, N - 1,
                         channel);
  for (int s = 0; s < N; ++s) lastOut[s] = carry[s];
}

template <class V, class Step, int N>
void runWave(LaneSection<V>* sections, double* pairs, int length, int channel, V* lastOut) {
  if (length < N - 1) {
    runShortWave<V, Step, N>(sections, pairs, length, channel, lastOut);
    return;
  }
  using Order = std::make_integer_sequence<int, N>;
  LaneSection<V> l[N];
  forEachIndex(Order{}, [&](auto s) { takeIn<Step>(l[s], sections[s]); });
  V carry[N] = {};
  warmUp<V, Step, N>(l, carry, pairs, channel);
  int t = N - 1;
  if (t < length && (t & 1)) fullStep<V, Step, N, 1>(l, carry, pairs, t++, channel, Order{});
  for (; t + 1 < length; t += 2) {
    fullStep<V, Step, N, 0>(l, carry, pairs, t, channel, Order{});
    fullStep<V, Step, N, 1>(l, carry, pairs, t + 1, channel, Order{});
  }
  if (t < length) fullStep<V, Step, N, 0>(l, carry, pairs, t++, channel, Order{});
  drain<V, Step, N>(l, carry, pairs, length, channel);
  forEachIndex(Order{}, [&](auto s) {
    giveBack<Step>(sections[s], l[s]);
    lastOut[s] = carry[s];
  });
}

template <class V, class Step>
void runChainWith(LaneSection<V>* sections, int count, double* pairs, int length, int channel, V* lastOut) {
  switch (count) {
    case 1: runWave<V, Step, 1>(sections, pairs, length, channel, lastOut); break;
    case 2: runWave<V, Step, 2>(sections, pairs, length, channel, lastOut); break;
    case 3: runWave<V, Step, 3>(sections, pairs, length, channel, lastOut); break;
    case 4: runWave<V, Step, 4>(sections, pairs, length, channel, lastOut); break;
    case 5: runWave<V, Step, 5>(sections, pairs, length, channel, lastOut); break;
    case 6: runWave<V, Step, 6>(sections, pairs, length, channel, lastOut); break;
    case 7: runWave<V, Step, 7>(sections, pairs, length, channel, lastOut); break;
    case 8: runWave<V, Step, 8>(sections, pairs, length, channel, lastOut); break;
    case 9: runWave<V, Step, 9>(sections, pairs, length, channel, lastOut); break;
    default: break;
  }
}

// At rest the wide steps run the whole wavefront, and so do those that can while gliding; otherwise
// the two-lane warm-up and drain go around the wide full steps. Needs length >= count.
template <class Step, int N>
void runWideWaveOf(FullSteps wide, LaneSection<Pair>* sections, double* pairs, int length, Pair* lastOut,
                   StepKind kind, KeptRegisters* kept) {
  if (kind == StepKind::Rest) {  // a whole run: no section reads the outputs it starts from
    wide(sections, N, lastOut, pairs, 0, length + N - 1, length, kind, kept);
    return;
  }
  Pair carry[kMaxChainSections] = {};
  if (wideGlidesWhole(wide)) {
    wide(sections, N, carry, pairs, 0, length + N - 1, length, kind, nullptr);
  } else {
    warmUp<Pair, Step, N>(sections, carry, pairs, 0);
    wide(sections, N, carry, pairs, N - 1, length, length, kind, nullptr);
    drain<Pair, Step, N>(sections, carry, pairs, length, 0);
  }
  for (int s = 0; s < N; ++s) lastOut[s] = carry[s];
}

template <class Step, int... N>
void runWideWaveWith(FullSteps wide, LaneSection<Pair>* sections, int count, double* pairs, int length, Pair* lastOut,
                     StepKind kind, KeptRegisters* kept, std::integer_sequence<int, N...>) {
  ((count == N + 1 ? runWideWaveOf<Step, N + 1>(wide, sections, pairs, length, lastOut, kind, kept) : void()), ...);
}

template <class Step>
void runWideWave(FullSteps wide, LaneSection<Pair>* sections, int count, double* pairs, int length, Pair* lastOut,
                 StepKind kind, KeptRegisters* kept) {
  runWideWaveWith<Step>(wide, sections, count, pairs, length, lastOut, kind, kept,
                        std::make_integer_sequence<int, kMaxChainSections>{});
}

// Runs `length` samples of the interleaved stream (channel 0 or 1 for V = double) through `count`
// sections in order, in place. lastOut[s] receives each section's latest output. prepareRest must have
// run on every section first; parities count from the stream start. `wide` (V = Pair only, may be
// null) runs the full steps, and `kept` (may be null) keeps its registers at rest for the next run.
constexpr int kShortestWideRun = 8;

template <class V>
void runChain(LaneSection<V>* sections, int count, double* pairs, int length, int channel, V* lastOut,
              FullSteps wide = nullptr, KeptRegisters* kept = nullptr) {
  if (length <= 0 || count <= 0) return;
  if constexpr (std::is_same_v<V, Pair>) {
    // Kept registers are those of sections at rest (a section that glides again has them forgotten).
    if (kept && kept->runs(reinterpret_cast<const void*>(wide), sections, count) && length >= count &&
        length >= kShortestWideRun) {
      kept->run(*kept, pairs, length);
      if (length & 1)  // the history, realigned, is in the registers
        for (int s = 0; s < count; ++s) finishRun(sections[s], length);
      return;
    }
  }
  int resting = 0;
  for (int s = 0; s < count; ++s) resting += sections[s].resting ? 1 : 0;
  const StepKind kind = resting == count ? StepKind::Rest : resting == 0 ? StepKind::Glide : StepKind::Mixed;
  bool done = false;
  // Packing the sections into wide registers costs more than it saves on short runs.
  const bool wideRun = wide && count >= 2 && length >= count && length >= kShortestWideRun;
  // The wide steps at rest keep their registers in step with the sections' sets (finishRun, below);
  // any other run needs the history back, and one of odd length swaps the sections' sets.
  if (kept && !(wideRun && kind == StepKind::Rest)) {
    if (length & 1) kept->forget();
    else kept->takeBack();
  }
  if constexpr (std::is_same_v<V, Pair>) {
    if (wideRun) {
      if (kind == StepKind::Rest) {
        runWideWave<RestStep>(wide, sections, count, pairs, length, lastOut, kind, kept);
        if (kept) kept->runBy = reinterpret_cast<const void*>(wide);
      } else if (kind == StepKind::Glide) {
        runWideWave<GlideStep>(wide, sections, count, pairs, length, lastOut, kind, nullptr);
      } else {
        runWideWave<MixedStep>(wide, sections, count, pairs, length, lastOut, kind, nullptr);
      }
      done = true;
    }
  }
  if (!done) {
    if (kind == StepKind::Rest) runChainWith<V, RestStep>(sections, count, pairs, length, channel, lastOut);
    else if (kind == StepKind::Glide) runChainWith<V, GlideStep>(sections, count, pairs, length, channel, lastOut);
    else runChainWith<V, MixedStep>(sections, count, pairs, length, channel, lastOut);
  }
  if (length & 1) {  // both leave the sections as they are after an even run
    for (int s = 0; s < count; ++s) {
      finishRun(sections[s], length);
      realignHistory(sections[s], length);
    }
  }
}

// Instantiated once each per build, in section_chain_lanes.cpp and section_chain_pairs.cpp (and
// section_chain_fused.cpp): the kernels are the costliest code of the engine to compile, so the
// callers only link to them.
extern template void runChain<double>(LaneSection<double>*, int, double*, int, int, double*, FullSteps,
                                      KeptRegisters*);
extern template void runChain<Pair>(LaneSection<Pair>*, int, double*, int, int, Pair*, FullSteps, KeptRegisters*);

}  // namespace LINDREL_CHAIN_KERNELS
}  // namespace lindrel
