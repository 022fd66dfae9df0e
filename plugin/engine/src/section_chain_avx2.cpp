// Built with -mavx2 on x86_64 only. Everything here that is not plain data is local to this file, so
// no AVX2 copy of a shared inline function can stand in for the SSE2 one elsewhere.
#include "section_chain.h"

#if defined(__x86_64__) && defined(__AVX2__)
#include <immintrin.h>

namespace lindrel {
namespace {

// Sections 2k (low half) and 2k + 1 (high half) of the cascade.
struct Quad {
  __m256d v;
};

inline Quad operator+(Quad a, Quad b) { return {_mm256_add_pd(a.v, b.v)}; }
inline Quad operator-(Quad a, Quad b) { return {_mm256_sub_pd(a.v, b.v)}; }
inline Quad operator*(Quad a, Quad b) { return {_mm256_mul_pd(a.v, b.v)}; }
inline Quad operator-(Quad a) { return {_mm256_xor_pd(a.v, _mm256_set1_pd(-0.0))}; }

inline Quad join(__m128d lo, __m128d hi) { return {_mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1)}; }
inline __m128d lowHalf(Quad q) { return _mm256_castpd256_pd128(q.v); }
inline __m128d highHalf(Quad q) { return _mm256_extractf128_pd(q.v, 1); }

// In step t the low section works on sample t - 2k and the high one on t - 2k - 1: the register's
// parity is that of t, and the high half keeps its parity slots and resting sets swapped.
// `phase` is the parity of each section's first sample here: a resting section inside a gliding
// register computes its glide, started from where its two-value cycle stands at that sample.
void pack(LaneSection<Quad>& q, const LaneSection<Pair>& a, const LaneSection<Pair>& b, int phaseA, int phaseB) {
  auto glideStart = [](const LaneSection<Pair>& s, int phase, int c) {
    return s.resting && phase ? s.restEven[c].v : s.smoothed[c].v;
  };
  auto offsetStart = [](const LaneSection<Pair>& s, int phase) {
    return s.resting && phase ? s.offsetEven.v : s.offset.v;
  };
  for (int c = 0; c < 5; ++c) {
    q.target[c] = join(a.target[c].v, b.target[c].v);
    q.smoothed[c] = join(glideStart(a, phaseA, c), glideStart(b, phaseB, c));
    q.restEven[c] = join(a.restEven[c].v, b.restOdd[c].v);
    q.restOdd[c] = join(a.restOdd[c].v, b.restEven[c].v);
  }
  q.step = join(a.step.v, b.step.v);
  q.offset = join(offsetStart(a, phaseA), offsetStart(b, phaseB));
  q.offsetEven = join(a.offsetEven.v, b.offsetOdd.v);
  q.offsetOdd = join(a.offsetOdd.v, b.offsetEven.v);
  for (int p = 0; p < 2; ++p) {
    q.xs[p] = join(a.xs[p].v, b.xs[p ^ 1].v);
    q.ys[p] = join(a.ys[p].v, b.ys[p ^ 1].v);
  }
  q.resting = a.resting && b.resting;
}

// Resting sections keep the glide state they came with (finishRest settles it for the whole run).
void unpack(const LaneSection<Quad>& q, LaneSection<Pair>& a, LaneSection<Pair>& b) {
  for (int p = 0; p < 2; ++p) {
    a.xs[p].v = lowHalf(q.xs[p]);
    a.ys[p].v = lowHalf(q.ys[p]);
    b.xs[p ^ 1].v = highHalf(q.xs[p]);
    b.ys[p ^ 1].v = highHalf(q.ys[p]);
  }
  if (!a.resting) {
    for (int c = 0; c < 5; ++c) a.smoothed[c].v = lowHalf(q.smoothed[c]);
    a.offset.v = lowHalf(q.offset);
  }
  if (!b.resting) {
    for (int c = 0; c < 5; ++c) b.smoothed[c].v = highHalf(q.smoothed[c]);
    b.offset.v = highHalf(q.offset);
  }
}

// One step, registers from the last down: register k takes the high output of register k - 1 (or the
// input) and its own low output, both from the previous step.
template <class Step, int K, int P>
[[gnu::always_inline]] inline void quadSection(LaneSection<Quad>* q, Quad* carry, const double* pairs, int t) {
  Quad x;
  if constexpr (K == 0)
    x = {_mm256_permute2f128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(pairs + 2 * t)), carry[0].v, 0x20)};
  else
    x = {_mm256_permute2f128_pd(carry[K > 0 ? K - 1 : 0].v, carry[K].v, 0x21)};
  carry[K] = Step::template apply<P>(q[K], x);
}

template <class Step, int R, int P, int... I>
[[gnu::always_inline]] inline void quadStep(LaneSection<Quad>* q, Quad* carry, double* pairs, int t, int last,
                                            std::integer_sequence<int, I...>) {
  (quadSection<Step, R - 1 - I, P>(q, carry, pairs, t), ...);
  const Quad y = carry[R - 1];
  _mm_storeu_pd(pairs + 2 * (t - last), (last & 1) ? highHalf(y) : lowHalf(y));
}

template <class Step, int R>
void quadSteps(LaneSection<Quad>* sections, Quad* carryIn, double* pairs, int from, int to, int last) {
  LaneSection<Quad> q[R];
  Quad carry[R];
  for (int k = 0; k < R; ++k) {
    q[k] = sections[k];
    carry[k] = carryIn[k];
  }
  using Order = std::make_integer_sequence<int, R>;
  int t = from;
  if (t < to && (t & 1)) quadStep<Step, R, 1>(q, carry, pairs, t++, last, Order{});
  for (; t + 1 < to; t += 2) {
    quadStep<Step, R, 0>(q, carry, pairs, t, last, Order{});
    quadStep<Step, R, 1>(q, carry, pairs, t + 1, last, Order{});
  }
  if (t < to) quadStep<Step, R, 0>(q, carry, pairs, t++, last, Order{});
  for (int k = 0; k < R; ++k) {
    sections[k] = q[k];
    carryIn[k] = carry[k];
  }
}

template <class Step>
void quadStepsWith(LaneSection<Quad>* q, int registers, Quad* carry, double* pairs, int from, int to, int last) {
  switch (registers) {
    case 1: quadSteps<Step, 1>(q, carry, pairs, from, to, last); break;
    case 2: quadSteps<Step, 2>(q, carry, pairs, from, to, last); break;
    case 3: quadSteps<Step, 3>(q, carry, pairs, from, to, last); break;
    case 4: quadSteps<Step, 4>(q, carry, pairs, from, to, last); break;
    case 5: quadSteps<Step, 5>(q, carry, pairs, from, to, last); break;
    default: break;
  }
}

}  // namespace

void fullStepsAvx2(LaneSection<Pair>* sections, int count, Pair* carry, double* pairs, int from, int to,
                   StepKind kind) {
  constexpr int kMaxRegisters = 5;
  if (count < 1 || count > 2 * kMaxRegisters || from >= to) return;
  const int registers = (count + 1) / 2;
  // An odd count leaves the last high half empty: zero state and coefficients, output never read.
  LaneSection<Pair> empty = {};
  empty.resting = true;
  Pair none = {};
  LaneSection<Quad> q[kMaxRegisters];
  Quad carried[kMaxRegisters];
  for (int k = 0; k < registers; ++k) {
    const int a = 2 * k, b = 2 * k + 1;
    const bool real = b < count;
    pack(q[k], sections[a], real ? sections[b] : empty, (from - a) & 1, (from - b) & 1);
    carried[k] = join(carry[a].v, (real ? carry[b] : none).v);
  }
  const int last = count - 1;
  switch (kind) {
    case StepKind::Rest: quadStepsWith<RestStep>(q, registers, carried, pairs, from, to, last); break;
    case StepKind::Glide: quadStepsWith<GlideStep>(q, registers, carried, pairs, from, to, last); break;
    case StepKind::Mixed: quadStepsWith<MixedStep>(q, registers, carried, pairs, from, to, last); break;
  }
  for (int k = 0; k < registers; ++k) {
    const int a = 2 * k, b = 2 * k + 1;
    const bool real = b < count;
    unpack(q[k], sections[a], real ? sections[b] : empty);
    carry[a].v = lowHalf(carried[k]);
    if (real) carry[b].v = highHalf(carried[k]);
  }
}

}  // namespace lindrel

#else

namespace lindrel {
void fullStepsAvx2(LaneSection<Pair>*, int, Pair*, double*, int, int, StepKind) {}
}  // namespace lindrel

#endif
