#pragma once
// The wavefront's full steps with several sections per wide register, written once for every width.
// Included by one file per instruction set, each with its own register type W (local to that file, so
// nothing here is shared between files built for different instruction sets):
//   W::kSections, +, -, * and unary - per lane, mulAdd and negMulAdd (fused), W gather(const __m128d* sections),
//   __m128d W::lane(W, int j), W shiftIn(W previous, W self): the last section of previous, then self's
//   sections but its last, W shiftInInput(__m128d x, W self): the same with x first, and
//   W choose(int sections, W now, W before): now's sections where bit j of `sections` is set.

#include <emmintrin.h>

#include <cstring>

#include <utility>

#include "section_chain.h"

namespace lindrel {
namespace wide {

// Lane j of a wide register in memory, moved as one 16-byte pair: cheaper than gathering the lanes
// into a register and storing that.
template <class W>
[[gnu::always_inline]] inline void putLane(W& to, int j, Pair v) {
  _mm_storeu_pd(reinterpret_cast<double*>(&to) + 2 * j, v.v);
}
template <class W>
[[gnu::always_inline]] inline Pair laneOf(const W& from, int j) {
  return {_mm_loadu_pd(reinterpret_cast<const double*>(&from) + 2 * j)};
}

// In step t section j of register k works on sample t - kSections * k - j: the register's parity is
// that of t, and the odd sections keep their parity slots and resting sets swapped.
template <class W>
void packHistory(LaneSection<W>& q, const LaneSection<Pair>* const* s) {
  forEachIndex(std::make_integer_sequence<int, W::kSections>{}, [&](auto j) __attribute__((always_inline)) {
    const LaneSection<Pair>& x = *s[j];
    constexpr bool odd = (j & 1) != 0;
    for (int p = 0; p < 2; ++p) {
      putLane(q.xs[p], j, x.xs[p ^ odd]);
      putLane(q.ys[p], j, x.ys[p ^ odd]);
    }
  });
}

// The resting sets, and whether every section rests.
template <class W>
void packRestSets(LaneSection<W>& q, const LaneSection<Pair>* const* s) {
  constexpr int n = W::kSections;
  forEachIndex(std::make_integer_sequence<int, n>{}, [&](auto j) __attribute__((always_inline)) {
    const LaneSection<Pair>& x = *s[j];
    constexpr bool odd = (j & 1) != 0;
    for (int c = 0; c < 5; ++c) {
      putLane(q.restEven[c], j, (odd ? x.restOdd : x.restEven)[c]);
      putLane(q.restOdd[c], j, (odd ? x.restEven : x.restOdd)[c]);
    }
    putLane(q.termEven, j, odd ? x.termOdd : x.termEven);
    putLane(q.termOdd, j, odd ? x.termEven : x.termOdd);
  });
  q.resting = true;
  for (int j = 0; j < n; ++j) q.resting = q.resting && s[j]->resting;
}

// After a run of odd length the sections swap their even and odd sets (finishRun); so do the packed.
template <class W>
void swapRestSets(LaneSection<W>& q) {
  for (int c = 0; c < 5; ++c) std::swap(q.restEven[c], q.restOdd[c]);
  std::swap(q.termEven, q.termOdd);
}

// Everything a run with a gliding section reads. `phase` is the parity of each section's first sample
// here: a resting section inside a gliding register computes its glide, started from where its
// two-value cycle stands at that sample.
template <class W>
void pack(LaneSection<W>& q, const LaneSection<Pair>* const* s, const int* phase) {
  packHistory(q, s);
  packRestSets(q, s);
  forEachIndex(std::make_integer_sequence<int, W::kSections>{}, [&](auto j) __attribute__((always_inline)) {
    const LaneSection<Pair>& x = *s[j];
    constexpr bool odd = (j & 1) != 0;
    const bool fromCycle = x.resting && phase[j];
    for (int c = 0; c < 5; ++c) {
      putLane(q.target[c], j, x.target[c]);
      putLane(q.smoothed[c], j, fromCycle ? x.restEven[c] : x.smoothed[c]);
      putLane(q.biasEven[c], j, (odd ? x.biasOdd : x.biasEven)[c]);
      putLane(q.biasOdd[c], j, (odd ? x.biasEven : x.biasOdd)[c]);
    }
    putLane(q.step, j, x.step);
    putLane(q.offset, j, fromCycle ? x.offsetEven : x.offset);
    putLane(q.keep, j, x.keep);
    putLane(q.offsetEven, j, odd ? x.offsetOdd : x.offsetEven);
    putLane(q.offsetOdd, j, odd ? x.offsetEven : x.offsetOdd);
  });
}

// Resting sections keep the glide state they came with (finishRun settles it for the whole run).
// Lanes without a section (a null s[j]) give nothing back.
template <class W>
void unpack(const LaneSection<W>& q, LaneSection<Pair>* const* s) {
  forEachIndex(std::make_integer_sequence<int, W::kSections>{}, [&](auto j) __attribute__((always_inline)) {
    if (!s[j]) return;
    LaneSection<Pair>& x = *s[j];
    constexpr int odd = j & 1;
    for (int p = 0; p < 2; ++p) {
      x.xs[p ^ odd] = laneOf(q.xs[p], j);
      x.ys[p ^ odd] = laneOf(q.ys[p], j);
    }
    if (x.resting) return;
    for (int c = 0; c < 5; ++c) x.smoothed[c] = laneOf(q.smoothed[c], j);
    x.offset = laneOf(q.offset, j);
  });
}

// 32-bit x86 has eight vector registers, too few for the history of every register at once, and so
// do the sixteen of AVX2 for the five registers of a chain of nine. There the full steps read each
// register's older input and output (x2, y2) from memory, where they were stored two steps before,
// so the vector registers hold only the latest ones; a spilled history would put a store and a
// reload on the recursion instead. (Measured: with AVX-512F on x86-64 it is slower.)
template <class W>
constexpr bool kOlderHistoryInMemory = sizeof(void*) == 4 || W::kSections == 2;

template <class W, int R>
struct OlderHistory {
  W xs[R][2], ys[R][2];
};

// The history and the carried outputs live in local arrays with constant indices, so they can stay
// in registers for the whole run; the resting sets (and a stretch's gliding ones) are read from memory
// at every step, an FMA taking them as an operand. Left to itself the compiler keeps the loop-invariant
// sets in registers and spills the history instead, which puts a store and a reload on the recursion
// of every section.
template <class W, int R>
struct RunningState {
  W xs[R][2], ys[R][2], carry[R];
  OlderHistory<W, R>* older;  // where kOlderHistoryInMemory
};

// A gliding register's coefficients at one step.
template <class W>
struct GlideSet {
  W c[5];
};

// With the 32 registers of AVX-512F on x86-64 the glide's coefficients stay in registers next to the
// chain's state, each computed at the step that uses it (glideInRegisters). Elsewhere they would spill,
// and a glide computes them for a stretch of steps ahead of the sections instead (glideSets), each
// coefficient's recursion in a register: kept in memory between steps, it would wait on a store and a
// reload at every step.
template <class W>
constexpr bool kGlideInRegisters = sizeof(void*) == 8 && W::kSections == 4;

constexpr int kGlideStretch = 32;

// step(t, parity) for t = from to to - 1, parity a compile-time constant 0 or 1 (that of t).
template <class Step>
[[gnu::always_inline]] inline void stepsByParity(int from, int to, Step step) {
  using Even = std::integral_constant<int, 0>;
  using Odd = std::integral_constant<int, 1>;
  int t = from;
  if (t < to && (t & 1)) step(t++, Odd{});
  for (; t + 1 < to; t += 2) {
    step(t, Even{});
    step(t + 1, Odd{});
  }
  if (t < to) step(t, Even{});
}

template <class W, int P>
[[gnu::always_inline]] inline void glideSet(W (&c)[5], const LaneSection<W>& l, GlideSet<W>& set) {
  const W* bias = P ? l.biasOdd : l.biasEven;
  forEachIndex(std::make_integer_sequence<int, 5>{}, [&](auto i) __attribute__((always_inline)) {
    c[i] = glideCoefficient(c[i], l.keep, bias[i]);
    set.c[i] = c[i];
  });
}

// Steps t to t + count - 1 of the glide of every gliding register into sets[0..count - 1]; GlideStep's
// arithmetic. The smoothed coefficients move on to where they stand after the last of them.
template <class W, int R>
[[gnu::always_inline]] inline void glideSets(LaneSection<W>* q, GlideSet<W> (*sets)[R], int t, int count) {
  using Registers = std::make_integer_sequence<int, R>;
  using Coefficients = std::make_integer_sequence<int, 5>;
  W c[R][5];
  forEachIndex(Registers{}, [&](auto k) __attribute__((always_inline)) {
    forEachIndex(Coefficients{}, [&](auto i) __attribute__((always_inline)) { c[k][i] = q[k].smoothed[i]; });
  });
  // One register's glide after the other: with few registers that spills less (measured).
  forEachIndex(Registers{}, [&](auto k) __attribute__((always_inline)) {
    if (q[k].resting) return;
    stepsByParity(t, t + count, [&](int u, auto p) __attribute__((always_inline)) {
      glideSet<W, p>(c[k], q[k], sets[u - t][k]);
    });
  });
  forEachIndex(Registers{}, [&](auto k) __attribute__((always_inline)) {
    forEachIndex(Coefficients{}, [&](auto i) __attribute__((always_inline)) { q[k].smoothed[i] = c[k][i]; });
  });
}

// Which registers take the glide's steps: none, those with a gliding section (asked at every step;
// the branch goes the same way all run long), or the registers of a mask known at compile time.
constexpr int kNoGlide = 0, kGlideWhereAny = -1;

template <int Glides, int K>
constexpr bool kRestsAlways = Glides == kNoGlide || (Glides > 0 && ((Glides >> K) & 1) == 0);
template <int Glides, int K>
constexpr bool kGlidesAlways = Glides > 0 && ((Glides >> K) & 1) != 0;

// A full step of register K: every section has a sample.
template <class W, int R, int Glides, int K, int P>
[[gnu::always_inline]] inline void stateRegisterStep(LaneSection<W>* q, RunningState<W, R>& r,
                                                     const double* pairs, int t, const GlideSet<W>* glide) {
  W x;
  if constexpr (K == 0) x = W::shiftInInput(_mm_loadu_pd(pairs + 2 * t), r.carry[0]);
  else x = W::shiftIn(r.carry[K > 0 ? K - 1 : 0], r.carry[K]);
  LaneSection<W>& l = q[K];
  constexpr bool kOlderInMemory = kOlderHistoryInMemory<W>;
  const W x2 = kOlderInMemory ? r.older->xs[K][P] : r.xs[K][P];
  const W y2 = kOlderInMemory ? r.older->ys[K][P] : r.ys[K][P];
  W y;
  // A register whose sections all rest takes the resting steps even in a gliding run.
  if (kRestsAlways<Glides, K> || (!kGlidesAlways<Glides, K> && l.resting))
    y = sectionOutput(P ? l.restOdd : l.restEven, P ? l.termOdd : l.termEven, x, r.xs[K][P ^ 1], x2,
                      r.ys[K][P ^ 1], y2);
  else
    y = sectionOutput(glide[K].c, P ? l.termOdd : l.termEven, x, r.xs[K][P ^ 1], x2, r.ys[K][P ^ 1], y2);
  if constexpr (kOlderInMemory) {
    r.older->xs[K][P] = x;
    r.older->ys[K][P] = y;
  }
  r.ys[K][P] = y;
  r.xs[K][P] = x;
  r.carry[K] = y;
}

// L is the lane of the last section in the last register.
template <class W, int R, int Glides, int L, int P, int... I>
[[gnu::always_inline]] inline void stateStep(LaneSection<W>* q, RunningState<W, R>& r, double* pairs,
                                             int t, int last, const GlideSet<W>* glide,
                                             std::integer_sequence<int, I...>) {
  // Not known to be the same memory from one step to the next, so the older history stays there.
  if constexpr (kOlderHistoryInMemory<W>) __asm__ volatile("" : "+r"(r.older));
  (stateRegisterStep<W, R, Glides, R - 1 - I, P>(q, r, pairs, t, glide), ...);
  _mm_storeu_pd(pairs + 2 * (t - last), W::lane(r.carry[R - 1], L));
}

// The warm-up and the drain of a whole run at rest, every step known at compile time (the last
// section's index is, for each instantiation): Busy is the mask of register K's sections with a
// sample; a register without one is skipped, and one with all of them takes the plain step; the
// others keep the history and last output of their idle sections. Past the run no input is read.
template <int N, int K, int First, int Last>
constexpr int kBusyLanes = [] {
  int lanes = 0;
  for (int j = 0; j < N; ++j)
    if (N * K + j >= First && N * K + j <= Last) lanes |= 1 << j;
  return lanes;
}();

// `glide`, where not null, holds the register's gliding coefficients of this step.
template <class W, int R, int K, int P, int Busy>
[[gnu::always_inline]] inline void busyRegisterStep(const LaneSection<W>* q, RunningState<W, R>& r,
                                                    const double* pairs, int t, const W* glide = nullptr) {
  if constexpr (Busy != 0) {
    W x;
    if constexpr (K == 0) x = W::shiftInInput(Busy & 1 ? _mm_loadu_pd(pairs + 2 * t) : _mm_setzero_pd(), r.carry[0]);
    else x = W::shiftIn(r.carry[K > 0 ? K - 1 : 0], r.carry[K]);
    const LaneSection<W>& l = q[K];
    const W* c = glide ? glide : P ? l.restOdd : l.restEven;
    const W y = sectionOutput(c, P ? l.termOdd : l.termEven, x, r.xs[K][P ^ 1], r.xs[K][P], r.ys[K][P ^ 1], r.ys[K][P]);
    if constexpr (Busy == (1 << W::kSections) - 1) {
      r.ys[K][P] = y;
      r.xs[K][P] = x;
      r.carry[K] = y;
    } else {
      r.ys[K][P] = W::choose(Busy, y, r.ys[K][P]);
      r.xs[K][P] = W::choose(Busy, x, r.xs[K][P]);
      r.carry[K] = W::choose(Busy, y, r.carry[K]);
    }
  }
}

// Sections First to Last busy in step t, of parity P.
template <class W, int R, int P, int First, int Last, int... I>
[[gnu::always_inline]] inline void busyStep(const LaneSection<W>* q, RunningState<W, R>& r, const double* pairs,
                                            int t, std::integer_sequence<int, I...>) {
  (busyRegisterStep<W, R, R - 1 - I, P, kBusyLanes<W::kSections, R - 1 - I, First, Last>>(q, r, pairs, t), ...);
}

// Steps 0 to Last - 1: sections 0 to T busy in step T.
template <class W, int R, int Last, int... T>
[[gnu::always_inline]] inline void warmUpAtRest([[maybe_unused]] const LaneSection<W>* q,
                                                [[maybe_unused]] RunningState<W, R>& r,
                                                [[maybe_unused]] const double* pairs,
                                                std::integer_sequence<int, T...>) {
  (busyStep<W, R, T & 1, 0, T>(q, r, pairs, T, std::make_integer_sequence<int, R>{}), ...);
}

// Steps length + D for D = 0 to Last - 1: sections D + 1 to Last busy, each step an output; LP is the
// parity of length.
template <class W, int R, int L, int Last, int LP, int... D>
[[gnu::always_inline]] inline void drainAtRest([[maybe_unused]] const LaneSection<W>* q,
                                               [[maybe_unused]] RunningState<W, R>& r, [[maybe_unused]] double* pairs,
                                               [[maybe_unused]] int length, std::integer_sequence<int, D...>) {
  ((busyStep<W, R, (LP + D) & 1, D + 1, Last>(q, r, pairs, length + D, std::make_integer_sequence<int, R>{}),
    _mm_storeu_pd(pairs + 2 * (length + D - Last), W::lane(r.carry[R - 1], L))),
   ...);
}

// Where kOlderHistoryInMemory: each register's step also starts the next one on the terms of its
// older samples (the first three fused steps of sectionOutput, in its order), so only the latest
// output and that partial sum of each register are held from step to step (on 32-bit x86, six of the
// eight vector registers).
// The inputs go through the older history in memory (`mem`), read one step after they are stored.
// For steps after the first full one, where every lane's carried output is its latest output.
// sets(q, u, k, p) gives register k's coefficients for step u, of parity p.
template <class W, int R, int K, int P, class Sets>
[[gnu::always_inline]] inline void aheadRegisterStep(const LaneSection<W>* q, W* carry, W* acc,
                                                     OlderHistory<W, R>* mem, const double* pairs, int t, Sets sets) {
  const LaneSection<W>& l = q[K];
  using Now = std::integral_constant<int, P>;
  using Next = std::integral_constant<int, P ^ 1>;
  const W* now = sets(q, t, std::integral_constant<int, K>{}, Now{});
  const W* next = sets(q, t + 1, std::integral_constant<int, K>{}, Next{});
  W ahead = mulAdd(next[2], mem->xs[K][P ^ 1], P ? l.termEven : l.termOdd);
  ahead = negMulAdd(next[4], carry[K], ahead);
  W x;
  if constexpr (K == 0) x = W::shiftInInput(_mm_loadu_pd(pairs + 2 * t), carry[0]);
  else x = W::shiftIn(carry[K > 0 ? K - 1 : 0], carry[K]);
  const W y = mulAdd(now[0], x, negMulAdd(now[3], carry[K], acc[K]));
  acc[K] = mulAdd(next[1], x, ahead);
  mem->xs[K][P] = x;
  mem->ys[K][P] = y;
  carry[K] = y;
}

// Steps t to full - 1, the older history in r.older.
template <class W, int R, int L, class Sets>
[[gnu::always_inline]] inline void aheadSteps(const LaneSection<W>* q, RunningState<W, R>& r, double* pairs, int t,
                                              int full, int last, Sets sets) {
  using Order = std::make_integer_sequence<int, R>;
  OlderHistory<W, R>* mem = r.older;
  W carry[R], acc[R];
  auto start = [&](auto p) __attribute__((always_inline)) {
    forEachIndex(Order{}, [&](auto k) __attribute__((always_inline)) {
      const LaneSection<W>& l = q[k];
      const W* c = sets(q, t, k, p);
      carry[k] = r.carry[k];
      acc[k] = mulAdd(c[1], mem->xs[k][p ^ 1],
                      negMulAdd(c[4], mem->ys[k][p], mulAdd(c[2], mem->xs[k][p], p ? l.termOdd : l.termEven)));
    });
  };
  if (t & 1) start(std::integral_constant<int, 1>{});
  else start(std::integral_constant<int, 0>{});
  stepsByParity(t, full, [&](int u, auto p) __attribute__((always_inline)) {
    __asm__ volatile("" : "+r"(mem), "+r"(q));  // the history and the constants stay in memory
    forEachIndex(Order{}, [&](auto i) __attribute__((always_inline)) {
      aheadRegisterStep<W, R, R - 1 - i, p>(q, carry, acc, mem, pairs, u, sets);
    });
    _mm_storeu_pd(pairs + 2 * (u - last), W::lane(carry[R - 1], L));
  });
  forEachIndex(Order{}, [&](auto k) { r.carry[k] = carry[k]; });
}

// The resting sets, by parity.
struct RestingSets {
  template <class W, class K, class P>
  [[gnu::always_inline]] const W* operator()(const LaneSection<W>* q, int, K, P) const {
    return P::value ? q[K::value].restOdd : q[K::value].restEven;
  }
};

// A warm-up or drain step of a whole gliding run, sections First to Last busy: as busyStep, and the
// gliding registers' coefficients move on in the busy lanes only.
template <class W, int R, int Glides, int P, int First, int Last, int... I>
[[gnu::always_inline]] inline void glideBusyStep(const LaneSection<W>* q, RunningState<W, R>& r, W (*c)[5],
                                                 const double* pairs, int t, std::integer_sequence<int, I...>) {
  auto registerStep = [&](auto k) __attribute__((always_inline)) {
    constexpr int kBusy = kBusyLanes<W::kSections, k, First, Last>;
    if constexpr (kBusy != 0 && kGlidesAlways<Glides, k>) {
      GlideSet<W> moved;
      W next[5];
      forEachIndex(std::make_integer_sequence<int, 5>{}, [&](auto i) { next[i] = c[k][i]; });
      glideSet<W, P>(next, q[k], moved);
      forEachIndex(std::make_integer_sequence<int, 5>{}, [&](auto i) {
        c[k][i] = kBusy == (1 << W::kSections) - 1 ? next[i] : W::choose(kBusy, next[i], c[k][i]);
      });
      busyRegisterStep<W, R, k, P, kBusy>(q, r, pairs, t, moved.c);
    } else {
      busyRegisterStep<W, R, k, P, kBusy>(q, r, pairs, t);
    }
  };
  (registerStep(std::integral_constant<int, R - 1 - I>{}), ...);
}

template <class W, int R, int Glides, int Last, int... T>
[[gnu::always_inline]] inline void glideWarmUp([[maybe_unused]] const LaneSection<W>* q,
                                               [[maybe_unused]] RunningState<W, R>& r, [[maybe_unused]] W (*c)[5],
                                               [[maybe_unused]] const double* pairs, std::integer_sequence<int, T...>) {
  (glideBusyStep<W, R, Glides, T & 1, 0, T>(q, r, c, pairs, T, std::make_integer_sequence<int, R>{}), ...);
}

template <class W, int R, int Glides, int L, int Last, int LP, int... D>
[[gnu::always_inline]] inline void glideDrain([[maybe_unused]] const LaneSection<W>* q,
                                              [[maybe_unused]] RunningState<W, R>& r, [[maybe_unused]] W (*c)[5],
                                              [[maybe_unused]] double* pairs, [[maybe_unused]] int length,
                                              std::integer_sequence<int, D...>) {
  ((glideBusyStep<W, R, Glides, (LP + D) & 1, D + 1, Last>(q, r, c, pairs, length + D,
                                                           std::make_integer_sequence<int, R>{}),
    _mm_storeu_pd(pairs + 2 * (length + D - Last), W::lane(r.carry[R - 1], L))),
   ...);
}

// Steps t to full - 1 of a glide, the registers of the mask Glides gliding, their coefficients kept in
// registers from step to step.
template <class W, int R, int L, int Glides>
[[gnu::always_inline]] inline void glideInRegisters(LaneSection<W>* q, RunningState<W, R>& state, double* pairs,
                                                    int t, int full, int last) {
  using Registers = std::make_integer_sequence<int, R>;
  using Coefficients = std::make_integer_sequence<int, 5>;
  RunningState<W, R> r = state;  // a local copy: the caller's, reached by reference, is kept in memory
  W c[R][5];
  forEachIndex(Registers{}, [&](auto k) {
    if constexpr (kGlidesAlways<Glides, k>)
      forEachIndex(Coefficients{}, [&](auto i) { c[k][i] = q[k].smoothed[i]; });
  });
  stepsByParity(t, full, [&](int u, auto p) __attribute__((always_inline)) {
    GlideSet<W> now[R];
    forEachIndex(Registers{}, [&](auto k) __attribute__((always_inline)) {
      if constexpr (kGlidesAlways<Glides, k>) glideSet<W, p>(c[k], q[k], now[k]);
    });
    stateStep<W, R, Glides, L, p>(q, r, pairs, u, last, now, Registers{});
  });
  forEachIndex(Registers{}, [&](auto k) {
    if constexpr (kGlidesAlways<Glides, k>)
      forEachIndex(Coefficients{}, [&](auto i) { q[k].smoothed[i] = c[k][i]; });
  });
  state = r;
}

// The warm-up (steps 0 to last - 1) or the drain (length to length + last - 1) of a whole gliding run,
// in a function of its own: inlined next to the full steps, it makes the compiler spill theirs.
template <class W, int R, int L, int Glides, bool Drain>
[[gnu::noinline]] void glideRunEnd(LaneSection<W>* q, RunningState<W, R>& state, double* pairs, int length) {
  using Registers = std::make_integer_sequence<int, R>;
  using Coefficients = std::make_integer_sequence<int, 5>;
  constexpr int kLast = W::kSections * (R - 1) + L;
  using Steps = std::make_integer_sequence<int, kLast>;
  RunningState<W, R> r = state;
  W c[R][5];
  forEachIndex(Registers{}, [&](auto k) {
    if constexpr (kGlidesAlways<Glides, k>)
      forEachIndex(Coefficients{}, [&](auto i) { c[k][i] = q[k].smoothed[i]; });
  });
  if constexpr (!Drain) glideWarmUp<W, R, Glides, kLast>(q, r, c, pairs, Steps{});
  else if (length & 1) glideDrain<W, R, Glides, L, kLast, 1>(q, r, c, pairs, length, Steps{});
  else glideDrain<W, R, Glides, L, kLast, 0>(q, r, c, pairs, length, Steps{});
  forEachIndex(Registers{}, [&](auto k) {
    if constexpr (kGlidesAlways<Glides, k>)
      forEachIndex(Coefficients{}, [&](auto i) { q[k].smoothed[i] = c[k][i]; });
  });
  state = r;
}

// Steps t to to - 1 of a glide with the registers of the mask `gliding` gliding. A whole run (from
// step 0 to the drain's last) takes its warm-up and drain here too; otherwise there are full steps only.
template <class W, int R, int L, int Glides>
[[gnu::always_inline]] inline void glideSteps(LaneSection<W>* q, RunningState<W, R>& r, double* pairs, int t, int to,
                                              int length, int last, bool whole) {
  constexpr int kLast = W::kSections * (R - 1) + L;
  if (whole) {
    glideRunEnd<W, R, L, Glides, false>(q, r, pairs, length);
    t = kLast;
  }
  glideInRegisters<W, R, L, Glides>(q, r, pairs, t, to < length ? to : length, last);
  if (whole) glideRunEnd<W, R, L, Glides, true>(q, r, pairs, length);
}

template <class W, int R, int L, int... M>
void glideInRegistersWith(int gliding, LaneSection<W>* q, RunningState<W, R>& r, double* pairs, int t, int to,
                          int length, int last, bool whole, std::integer_sequence<int, M...>) {
  ((gliding == M && M > 0 ? glideSteps<W, R, L, M>(q, r, pairs, t, to, length, last, whole) : void()), ...);
}

template <class W, int R, bool Gliding, int L>
void stateSteps(LaneSection<W>* sections, W* carryIn, double* pairs, int from, int to, int last, int length) {
  RunningState<W, R> r;
  using Order = std::make_integer_sequence<int, R>;
  forEachIndex(Order{}, [&](auto k) {
    const LaneSection<W>& l = sections[k];
    r.xs[k][0] = l.xs[0]; r.xs[k][1] = l.xs[1];
    r.ys[k][0] = l.ys[0]; r.ys[k][1] = l.ys[1];
    r.carry[k] = carryIn[k];
  });
  LaneSection<W>* q = sections;
  int t = from;
  constexpr int kLast = W::kSections * (R - 1) + L;
  const bool wholeRun = from == 0 && to == length + last && last == kLast && length > last;
  if constexpr (!Gliding) {  // the warm-up (runs at rest are whole, see fullSteps)
    warmUpAtRest<W, R, kLast>(q, r, pairs, std::make_integer_sequence<int, kLast>{});
    t = kLast;
  }
  const int full = to < length ? to : length;
  OlderHistory<W, R> older;
  r.older = &older;
  if constexpr (kOlderHistoryInMemory<W>) {
    forEachIndex(Order{}, [&](auto k) {
      for (int p = 0; p < 2; ++p) {
        older.xs[k][p] = r.xs[k][p];
        older.ys[k][p] = r.ys[k][p];
      }
    });
  }
  if constexpr (Gliding && kGlideInRegisters<W>) {
    int gliding = 0;
    for (int k = 0; k < R; ++k) gliding |= q[k].resting ? 0 : 1 << k;
    glideInRegistersWith<W, R, L>(gliding, q, r, pairs, t, to, length, last, wholeRun,
                                  std::make_integer_sequence<int, 1 << R>{});
    t = wholeRun ? to : t < full ? full : t;
  } else if constexpr (Gliding) {
    GlideSet<W> sets[kGlideStretch][R];
    for (int at = t; at < full; at += kGlideStretch) {
      const int count = full - at < kGlideStretch ? full - at : kGlideStretch;
      glideSets<W, R>(q, sets, at, count);
      if constexpr (kOlderHistoryInMemory<W>) {
        // The steps after the first take the form of the steps at rest, with each gliding register's
        // sets of the stretch. The last step's partial sum for the next is not used (each call starts
        // its own), so its sets stand in for the next's.
        int u = at;
        if (u == t) {
          if (u & 1) stateStep<W, R, kGlideWhereAny, L, 1>(q, r, pairs, u, last, sets[0], Order{});
          else stateStep<W, R, kGlideWhereAny, L, 0>(q, r, pairs, u, last, sets[0], Order{});
          ++u;
        }
        const GlideSet<W>(*stretch)[R] = sets;
        auto glideSetsOf = [stretch, at, count](const LaneSection<W>* l, int step, auto k, auto p)
                               __attribute__((always_inline)) -> const W* {
          if (l[k].resting) return p ? l[k].restOdd : l[k].restEven;
          const int i = step - at < count ? step - at : count - 1;
          return stretch[i][k].c;
        };
        if (u < at + count) aheadSteps<W, R, L>(q, r, pairs, u, at + count, last, glideSetsOf);
      } else {
        stepsByParity(at, at + count, [&](int u, auto p) __attribute__((always_inline)) {
          stateStep<W, R, kGlideWhereAny, L, p>(q, r, pairs, u, last, sets[u - at], Order{});
        });
      }
    }
    if (t < full) t = full;
  } else if constexpr (kOlderHistoryInMemory<W>) {
    if (t < full) {
      if (t & 1) stateStep<W, R, kNoGlide, L, 1>(q, r, pairs, t, last, nullptr, Order{});
      else stateStep<W, R, kNoGlide, L, 0>(q, r, pairs, t, last, nullptr, Order{});
      ++t;
    }
    if (t < full) {
      aheadSteps<W, R, L>(q, r, pairs, t, full, last, RestingSets{});
      t = full;
    }
  } else {
    if (t < full && (t & 1)) stateStep<W, R, kNoGlide, L, 1>(q, r, pairs, t++, last, nullptr, Order{});
    for (; t + 1 < full; t += 2) {
      __asm__ volatile("" : "+r"(q));  // the constants are not known to be the same from one pass to the next
      stateStep<W, R, kNoGlide, L, 0>(q, r, pairs, t, last, nullptr, Order{});
      stateStep<W, R, kNoGlide, L, 1>(q, r, pairs, t + 1, last, nullptr, Order{});
    }
    if (t < full) stateStep<W, R, kNoGlide, L, 0>(q, r, pairs, t++, last, nullptr, Order{});
  }
  if constexpr (kOlderHistoryInMemory<W>) {
    forEachIndex(Order{}, [&](auto k) {
      for (int p = 0; p < 2; ++p) {
        r.xs[k][p] = r.older->xs[k][p];
        r.ys[k][p] = r.older->ys[k][p];
      }
    });
  }
  if constexpr (!Gliding) {  // the drain
    using Drain = std::make_integer_sequence<int, kLast>;
    if (length & 1) drainAtRest<W, R, L, kLast, 1>(q, r, pairs, length, Drain{});
    else drainAtRest<W, R, L, kLast, 0>(q, r, pairs, length, Drain{});
  }
  // Where a gliding section's offset stands: that of its sample in the last full step, or in a whole
  // run that of sample length - 1, whose parity in the packed sets alternates from lane to lane.
  const bool lastOdd = ((to - 1) & 1) != 0;
  int oddLanes = 0;
  for (int j = 0; j < W::kSections; ++j) oddLanes |= (((length - 1) ^ j) & 1) << j;
  forEachIndex(Order{}, [&](auto k) {
    LaneSection<W>& l = sections[k];
    l.xs[0] = r.xs[k][0]; l.xs[1] = r.xs[k][1];
    l.ys[0] = r.ys[k][0]; l.ys[1] = r.ys[k][1];
    carryIn[k] = r.carry[k];
    if (Gliding && !l.resting && wholeRun) l.offset = W::choose(oddLanes, l.offsetOdd, l.offsetEven);
    else if (Gliding && !l.resting) l.offset = lastOdd ? l.offsetOdd : l.offsetEven;  // as GlideStep keeps it
  });
}

// Some sections at rest and others gliding: a register with a gliding section takes the glide's
// steps for all of them; a resting section's glide, started where its two-value cycle stands (pack),
// gives its resting steps' bits.
template <class W, bool Gliding, int R>
void runSteps(LaneSection<W>* q, W* carry, double* pairs, int from, int to, int last, int length) {
  constexpr int n = W::kSections;
  const int lane = last % n;
  // Only the lanes the last register can end on for R registers of a chain of at most nine.
  constexpr int kLanes = kMaxChainSections - n * (R - 1) < n ? kMaxChainSections - n * (R - 1) : n;
  if (lane == 0) stateSteps<W, R, Gliding, 0>(q, carry, pairs, from, to, last, length);
  else if constexpr (kLanes > 1) {
    if (lane == 1) stateSteps<W, R, Gliding, 1>(q, carry, pairs, from, to, last, length);
    else if constexpr (kLanes > 2) {
      if (lane == 2) stateSteps<W, R, Gliding, 2>(q, carry, pairs, from, to, last, length);
      else if constexpr (kLanes > 3) stateSteps<W, R, Gliding, 3>(q, carry, pairs, from, to, last, length);
    }
  }
}

template <class W, bool Gliding, int... R>
void wideStepsWith(LaneSection<W>* q, int registers, W* carry, double* pairs, int from, int to, int last, int length,
                   std::integer_sequence<int, R...>) {
  ((registers == R + 1 ? runSteps<W, Gliding, R + 1>(q, carry, pairs, from, to, last, length) : void()), ...);
}


// Lanes past the last section: zero state and coefficients, at rest, output never read.
inline constexpr LaneSection<Pair> kEmptyLane = [] {
  LaneSection<Pair> empty = {};
  empty.resting = true;
  return empty;
}();

// After a run of odd length the sections' history is realigned (realignHistory); so is the packed.
template <class W>
void realignPackedHistory(LaneSection<W>& q) {
  std::swap(q.xs[0], q.xs[1]);
  std::swap(q.ys[0], q.ys[1]);
}

template <class W>
constexpr int kMaxRegisters = (kMaxChainSections + W::kSections - 1) / W::kSections;

template <class W>
LaneSection<W>* keptSections(KeptRegisters& kept) {
  static_assert(sizeof(LaneSection<W>) * kMaxRegisters<W> <= sizeof kept.bytes && alignof(W) <= 64);
  return reinterpret_cast<LaneSection<W>*>(kept.bytes);
}
template <class W>
W* keptCarried(KeptRegisters& kept) {
  static_assert(sizeof(W) * kMaxRegisters<W> <= sizeof kept.carried);
  return reinterpret_cast<W*>(kept.carried);
}

// The registers' state back to the `count` sections they hold, and their latest outputs to carry.
template <class W>
void giveBackRegisters(const LaneSection<W>* q, const W* carried, LaneSection<Pair>* sections, int count, Pair* carry) {
  constexpr int n = W::kSections;
  for (int k = 0; k < (count + n - 1) / n; ++k) {
    LaneSection<Pair>* group[n];
    for (int j = 0; j < n; ++j) group[j] = n * k + j < count ? &sections[n * k + j] : nullptr;
    unpack(q[k], group);
    for (int j = 0; j < n; ++j)
      if (n * k + j < count) carry[n * k + j].v = W::lane(carried[k], j);
  }
}

template <class W>
void giveBackHistory(KeptRegisters& kept) {
  giveBackRegisters(keptSections<W>(kept), keptCarried<W>(kept), kept.sections, kept.count, kept.lastOut);
}

// Each lane's sum of its section's history, finite or not (x - x is 0 only for a finite x); lanes
// without a section hold zeros.
template <class W>
bool keptHistoryFinite(const KeptRegisters& kept) {
  const LaneSection<W>* q = keptSections<W>(const_cast<KeptRegisters&>(kept));
  W sum = W{};
  for (int k = 0; k < (kept.count + W::kSections - 1) / W::kSections; ++k)
    sum = sum + ((q[k].xs[0] + q[k].xs[1]) + (q[k].ys[0] + q[k].ys[1]));
  const W zero = sum - sum;  // +0 in every finite lane
  unsigned long long lanes[2 * W::kSections], any = 0;
  std::memcpy(lanes, &zero, sizeof lanes);
  for (unsigned long long bits : lanes) any |= bits;
  return any == 0;
}

// After a run of odd length the kept registers are swapped and realigned as the sections' are.
template <class W>
void keptRunDone(LaneSection<W>* q, int registers, int length) {
  if (length % 2 == 0) return;
  for (int k = 0; k < registers; ++k) {
    swapRestSets(q[k]);
    realignPackedHistory(q[k]);
  }
}

// The next whole run at rest of the sections whose sets and history the registers keep.
template <class W>
void keptRun(KeptRegisters& kept, double* pairs, int length) {
  const int registers = (kept.count + W::kSections - 1) / W::kSections;
  LaneSection<W>* q = keptSections<W>(kept);
  using Counts = std::make_integer_sequence<int, kMaxRegisters<W>>;
  wideStepsWith<W, false>(q, registers, keptCarried<W>(kept), pairs, 0, length + kept.count - 1, kept.count - 1,
                          length, Counts{});
  keptRunDone(q, registers, length);
}

// A whole run at rest: the carried outputs it starts from are never read (every section's first step
// is its first sample). With `kept`, the registers stay packed for the next run at rest, and only
// what is not kept yet is packed; otherwise the history goes back to the sections and carry.
template <class W>
void restingRun(LaneSection<Pair>* sections, int count, Pair* carry, double* pairs, int length, KeptRegisters* kept) {
  constexpr int n = W::kSections;
  const int registers = (count + n - 1) / n;
  LaneSection<W> local[kMaxRegisters<W>];
  W localCarried[kMaxRegisters<W>];
  LaneSection<W>* q = local;
  W* carried = localCarried;
  bool setsKept = false, historyKept = false;
  const void* self = reinterpret_cast<const void*>(&restingRun<W>);
  if (kept) {
    const bool same = kept->sections == sections && kept->count == count;
    if (kept->giveBack != &giveBackHistory<W> || !same) kept->takeBack();
    if (!same) kept->packedBy = nullptr;
    setsKept = kept->packedBy == self;
    historyKept = kept->giveBack != nullptr;
    kept->packedBy = nullptr;  // until the run is done
    kept->giveBack = nullptr;
    kept->run = nullptr;
    q = keptSections<W>(*kept);
    carried = keptCarried<W>(*kept);
  }
  if (!setsKept || !historyKept) {
    for (int k = 0; k < registers; ++k) {
      const LaneSection<Pair>* lanes[n];
      for (int j = 0; j < n; ++j) lanes[j] = n * k + j < count ? &sections[n * k + j] : &kEmptyLane;
      if (!historyKept) {
        packHistory(q[k], lanes);
        // No section reads its carried output, but the lanes past the last section take theirs as
        // input: zero keeps them at zero, where the history's check reads them.
        carried[k] = W{};
      }
      if (!setsKept) packRestSets(q[k], lanes);
    }
  }
  using Counts = std::make_integer_sequence<int, kMaxRegisters<W>>;
  wideStepsWith<W, false>(q, registers, carried, pairs, 0, length + count - 1, count - 1, length, Counts{});
  if (!kept) {
    giveBackRegisters(q, carried, sections, count, carry);
    return;
  }
  keptRunDone(q, registers, length);
  kept->packedBy = self;
  kept->sections = sections;
  kept->count = count;
  kept->lastOut = carry;
  kept->giveBack = &giveBackHistory<W>;
  kept->historyFinite = &keptHistoryFinite<W>;
  kept->run = &keptRun<W>;
}

// The entry point of each instruction set's file; count <= kMaxChainSections.
template <class W>
void fullSteps(LaneSection<Pair>* sections, int count, Pair* carry, double* pairs, int from, int to, int length,
               StepKind kind, KeptRegisters* kept) {
  constexpr int n = W::kSections;
  if (count < 1 || count > kMaxChainSections || from >= to) return;
  if (kind == StepKind::Rest) {
    if (from == 0 && to == length + count - 1 && length >= count)
      restingRun<W>(sections, count, carry, pairs, length, kept);
    return;
  }
  const int registers = (count + n - 1) / n;
  LaneSection<W> q[kMaxRegisters<W>];
  W carried[kMaxRegisters<W>];
  for (int k = 0; k < registers; ++k) {
    int phase[n];
    __m128d outs[n];
    const LaneSection<Pair>* lanes[n];
    for (int j = 0; j < n; ++j) {
      const int s = n * k + j;
      lanes[j] = s < count ? &sections[s] : &kEmptyLane;
      phase[j] = from > s ? (from - s) & 1 : 0;  // a section starts on sample 0 at step s
      outs[j] = s < count ? carry[s].v : _mm_setzero_pd();
    }
    pack(q[k], lanes, phase);
    carried[k] = W::gather(outs);
  }
  const int last = count - 1;
  using Counts = std::make_integer_sequence<int, kMaxRegisters<W>>;
  wideStepsWith<W, true>(q, registers, carried, pairs, from, to, last, length, Counts{});
  giveBackRegisters(q, carried, sections, count, carry);
}

}  // namespace wide
}  // namespace lindrel
