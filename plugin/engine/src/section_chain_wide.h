#pragma once
// The wavefront's full steps with several sections per wide register, written once for every width.
// Included by one file per instruction set, each with its own register type W (local to that file, so
// nothing here is shared between files built for different instruction sets):
//   W::kSections, +, -, * and unary - per lane, mulAdd and negMulAdd (fused), W gather(const __m128d* sections),
//   __m128d W::lane(W, int j), W shiftIn(W previous, W self): the last section of previous, then self's
//   sections but its last, W shiftInInput(__m128d x, W self): the same with x first.

#include <emmintrin.h>

#include <type_traits>
#include <utility>

#include "section_chain.h"

namespace lindrel {
namespace wide {

// In step t section j of register k works on sample t - kSections * k - j: the register's parity is
// that of t, and the odd sections keep their parity slots and resting sets swapped.
// `phase` is the parity of each section's first sample here: a resting section inside a gliding
// register computes its glide, started from where its two-value cycle stands at that sample.
// `resting`: every section is at rest, and only what the resting steps read is packed.
template <class W>
void pack(LaneSection<W>& q, LaneSection<Pair>* const* s, const int* phase, bool resting) {
  constexpr int n = W::kSections;
  auto fill = [&](auto get) {
    __m128d lanes[n];
    for (int j = 0; j < n; ++j) lanes[j] = get(*s[j], j);
    return W::gather(lanes);
  };
  using S = const LaneSection<Pair>&;
  for (int c = 0; c < 5; ++c) {
    q.restEven[c] = fill([c](S x, int j) { return (j & 1 ? x.restOdd : x.restEven)[c].v; });
    q.restOdd[c] = fill([c](S x, int j) { return (j & 1 ? x.restEven : x.restOdd)[c].v; });
  }
  q.termEven = fill([](S x, int j) { return (j & 1 ? x.termOdd : x.termEven).v; });
  q.termOdd = fill([](S x, int j) { return (j & 1 ? x.termEven : x.termOdd).v; });
  for (int p = 0; p < 2; ++p) {
    q.xs[p] = fill([p](S x, int j) { return x.xs[p ^ (j & 1)].v; });
    q.ys[p] = fill([p](S x, int j) { return x.ys[p ^ (j & 1)].v; });
  }
  q.resting = true;
  for (int j = 0; j < n; ++j) q.resting = q.resting && s[j]->resting;
  if (resting) return;
  for (int c = 0; c < 5; ++c) {
    q.target[c] = fill([c](S x, int) { return x.target[c].v; });
    q.smoothed[c] = fill([c, phase](S x, int j) { return x.resting && phase[j] ? x.restEven[c].v : x.smoothed[c].v; });
  }
  q.step = fill([](S x, int) { return x.step.v; });
  q.offset = fill([phase](S x, int j) { return x.resting && phase[j] ? x.offsetEven.v : x.offset.v; });
  q.keep = fill([](S x, int) { return x.keep.v; });
  for (int c = 0; c < 5; ++c) {
    q.biasEven[c] = fill([c](S x, int j) { return (j & 1 ? x.biasOdd : x.biasEven)[c].v; });
    q.biasOdd[c] = fill([c](S x, int j) { return (j & 1 ? x.biasEven : x.biasOdd)[c].v; });
  }
  q.offsetEven = fill([](S x, int j) { return (j & 1 ? x.offsetOdd : x.offsetEven).v; });
  q.offsetOdd = fill([](S x, int j) { return (j & 1 ? x.offsetEven : x.offsetOdd).v; });
}

// Resting sections keep the glide state they came with (finishRun settles it for the whole run).
template <class W>
void unpack(const LaneSection<W>& q, LaneSection<Pair>* const* s) {
  for (int j = 0; j < W::kSections; ++j) {
    LaneSection<Pair>& x = *s[j];
    for (int p = 0; p < 2; ++p) {
      x.xs[p ^ (j & 1)].v = W::lane(q.xs[p], j);
      x.ys[p ^ (j & 1)].v = W::lane(q.ys[p], j);
    }
    if (x.resting) continue;
    for (int c = 0; c < 5; ++c) x.smoothed[c].v = W::lane(q.smoothed[c], j);
    x.offset.v = W::lane(q.offset, j);
  }
}

// One register of a step: register k takes the last output of register k - 1 (or the input) and its
// own outputs but the last, all from the previous step.
template <class W, class Step, int K, int P>
[[gnu::always_inline]] inline void registerStep(LaneSection<W>* q, W* carry, const double* pairs, int t) {
  W x;
  if constexpr (K == 0)
    x = W::shiftInInput(_mm_loadu_pd(pairs + 2 * t), carry[0]);
  else
    x = W::shiftIn(carry[K > 0 ? K - 1 : 0], carry[K]);
  carry[K] = Step::template apply<P>(q[K], x);
}

// One step, registers from the last down, so each reads what the one before made in the previous step.
template <class W, class Step, int R, int P, int... I>
[[gnu::always_inline]] inline void wideStep(LaneSection<W>* q, W* carry, double* pairs, int t, int last,
                                            std::integer_sequence<int, I...>) {
  (registerStep<W, Step, R - 1 - I, P>(q, carry, pairs, t), ...);
  _mm_storeu_pd(pairs + 2 * (t - last), W::lane(carry[R - 1], last % W::kSections));
}

template <class W, class Step, int R>
void wideSteps(LaneSection<W>* sections, W* carryIn, double* pairs, int from, int to, int last) {
  LaneSection<W> q[R];
  W carry[R];
  using Order = std::make_integer_sequence<int, R>;
  forEachIndex(Order{}, [&](auto k) {
    q[k] = sections[k];
    carry[k] = carryIn[k];
  });
  int t = from;
  if (t < to && (t & 1)) wideStep<W, Step, R, 1>(q, carry, pairs, t++, last, Order{});
  for (; t + 1 < to; t += 2) {
    wideStep<W, Step, R, 0>(q, carry, pairs, t, last, Order{});
    wideStep<W, Step, R, 1>(q, carry, pairs, t + 1, last, Order{});
  }
  if (t < to) wideStep<W, Step, R, 0>(q, carry, pairs, t++, last, Order{});
  forEachIndex(Order{}, [&](auto k) {
    sections[k] = q[k];
    carryIn[k] = carry[k];
  });
}

// At rest the history and the carried outputs stay in registers for the whole run; the coefficient
// sets are read from memory at every step (an FMA takes them as an operand at no cost). Left to
// itself the compiler keeps the loop-invariant sets in registers and spills the history instead, which
// puts a store and a reload on the recursion of every section.
template <class W, int K, int P>
[[gnu::always_inline]] inline void restingRegisterStep(const LaneSection<W>* q, W (*xs)[2], W (*ys)[2], W* carry,
                                                       const double* pairs, int t) {
  W x;
  if constexpr (K == 0)
    x = W::shiftInInput(_mm_loadu_pd(pairs + 2 * t), carry[0]);
  else
    x = W::shiftIn(carry[K > 0 ? K - 1 : 0], carry[K]);
  const LaneSection<W>& l = q[K];
  const W y = sectionOutput(P ? l.restOdd : l.restEven, P ? l.termOdd : l.termEven, x, xs[K][P ^ 1], xs[K][P],
                            ys[K][P ^ 1], ys[K][P]);
  ys[K][P] = y;
  xs[K][P] = x;
  carry[K] = y;
}

// L is the lane of the last section in the last register.
template <class W, int R, int L, int P, int... I>
[[gnu::always_inline]] inline void restingStep(const LaneSection<W>* q, W (*xs)[2], W (*ys)[2], W* carry,
                                               double* pairs, int t, int last, std::integer_sequence<int, I...>) {
  (restingRegisterStep<W, R - 1 - I, P>(q, xs, ys, carry, pairs, t), ...);
  _mm_storeu_pd(pairs + 2 * (t - last), W::lane(carry[R - 1], L));
}

template <class W, int R, int L>
void restingSteps(LaneSection<W>* sections, W* carryIn, double* pairs, int from, int to, int last) {
  W xs[R][2], ys[R][2], carry[R];
  using Order = std::make_integer_sequence<int, R>;
  forEachIndex(Order{}, [&](auto k) {
    xs[k][0] = sections[k].xs[0]; xs[k][1] = sections[k].xs[1];
    ys[k][0] = sections[k].ys[0]; ys[k][1] = sections[k].ys[1];
    carry[k] = carryIn[k];
  });
  const LaneSection<W>* q = sections;
  int t = from;
  if (t < to && (t & 1)) restingStep<W, R, L, 1>(q, xs, ys, carry, pairs, t++, last, Order{});
  for (; t + 1 < to; t += 2) {
    __asm__ volatile("" : "+r"(q));  // the sets are not known to be the same from one pass to the next
    restingStep<W, R, L, 0>(q, xs, ys, carry, pairs, t, last, Order{});
    restingStep<W, R, L, 1>(q, xs, ys, carry, pairs, t + 1, last, Order{});
  }
  if (t < to) restingStep<W, R, L, 0>(q, xs, ys, carry, pairs, t++, last, Order{});
  forEachIndex(Order{}, [&](auto k) {
    sections[k].xs[0] = xs[k][0]; sections[k].xs[1] = xs[k][1];
    sections[k].ys[0] = ys[k][0]; sections[k].ys[1] = ys[k][1];
    carryIn[k] = carry[k];
  });
}

template <class W, class Step, int R>
void runSteps(LaneSection<W>* q, W* carry, double* pairs, int from, int to, int last) {
  if constexpr (std::is_same_v<Step, RestStep>) {
    constexpr int n = W::kSections;
    const int lane = last % n;
    // Only the lanes the last register can end on for R registers of a chain of at most nine.
    if (lane == 0) restingSteps<W, R, 0>(q, carry, pairs, from, to, last);
    else if constexpr (n > 1) {
      if (lane == 1) restingSteps<W, R, 1>(q, carry, pairs, from, to, last);
      else if constexpr (n > 2) {
        if (lane == 2) restingSteps<W, R, 2>(q, carry, pairs, from, to, last);
        else if constexpr (n > 3) restingSteps<W, R, 3>(q, carry, pairs, from, to, last);
      }
    }
  } else {
    wideSteps<W, Step, R>(q, carry, pairs, from, to, last);
  }
}

template <class W, class Step, int... R>
void wideStepsWith(LaneSection<W>* q, int registers, W* carry, double* pairs, int from, int to, int last,
                   std::integer_sequence<int, R...>) {
  ((registers == R + 1 ? runSteps<W, Step, R + 1>(q, carry, pairs, from, to, last) : void()), ...);
}

// The entry point of each instruction set's file; count <= kMaxChainSections.
template <class W>
void fullSteps(LaneSection<Pair>* sections, int count, Pair* carry, double* pairs, int from, int to, StepKind kind) {
  constexpr int n = W::kSections;
  constexpr int kMaxRegisters = (kMaxChainSections + n - 1) / n;
  if (count < 1 || count > kMaxChainSections || from >= to) return;
  const int registers = (count + n - 1) / n;
  // Lanes past the last section: zero state and coefficients, at rest, output never read.
  LaneSection<Pair> empty = {};
  empty.resting = true;
  LaneSection<W> q[kMaxRegisters];
  W carried[kMaxRegisters];
  LaneSection<Pair>* group[kMaxRegisters][n];
  for (int k = 0; k < registers; ++k) {
    int phase[n];
    __m128d outs[n];
    for (int j = 0; j < n; ++j) {
      const int s = n * k + j;
      group[k][j] = s < count ? &sections[s] : &empty;
      phase[j] = (from - s) & 1;
      outs[j] = s < count ? carry[s].v : _mm_setzero_pd();
    }
    pack(q[k], group[k], phase, kind == StepKind::Rest);
    carried[k] = W::gather(outs);
  }
  const int last = count - 1;
  using Counts = std::make_integer_sequence<int, kMaxRegisters>;
  switch (kind) {
    case StepKind::Rest: wideStepsWith<W, RestStep>(q, registers, carried, pairs, from, to, last, Counts{}); break;
    case StepKind::Glide: wideStepsWith<W, GlideStep>(q, registers, carried, pairs, from, to, last, Counts{}); break;
    case StepKind::Mixed: wideStepsWith<W, MixedStep>(q, registers, carried, pairs, from, to, last, Counts{}); break;
  }
  for (int k = 0; k < registers; ++k) {
    unpack(q[k], group[k]);
    for (int j = 0; j < n; ++j)
      if (n * k + j < count) carry[n * k + j].v = W::lane(carried[k], j);
  }
}

}  // namespace wide
}  // namespace lindrel
