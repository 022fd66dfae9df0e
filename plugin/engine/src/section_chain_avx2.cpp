// Built with -mavx2 -mfma on x86 (and -mstackrealign on 32-bit). The register type is local to this file,
// so no AVX2 copy of a shared inline function can stand in for the SSE2 one elsewhere.
#include "section_chain.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__AVX2__) && defined(__FMA__)
#include <immintrin.h>

#include "section_chain_wide.h"

namespace lindrel {
namespace {

// Two sections, each a (left, right) pair.
struct Quad {
  static constexpr int kSections = 2;
  __m256d v;

  static Quad gather(const __m128d* p) { return {_mm256_insertf128_pd(_mm256_castpd128_pd256(p[0]), p[1], 1)}; }
  static __m128d lane(Quad q, int j) { return j ? _mm256_extractf128_pd(q.v, 1) : _mm256_castpd256_pd128(q.v); }
  static Quad shiftIn(Quad previous, Quad self) { return {_mm256_permute2f128_pd(previous.v, self.v, 0x21)}; }
  // now's sections where bit j of `sections` is set, before's elsewhere.
  static Quad choose(int sections, Quad now, Quad before) {
    const __m256i lanes = _mm256_set_epi64x(sections & 2 ? -1 : 0, sections & 2 ? -1 : 0, sections & 1 ? -1 : 0,
                                            sections & 1 ? -1 : 0);
    return {_mm256_blendv_pd(before.v, now.v, _mm256_castsi256_pd(lanes))};
  }
  static Quad shiftInInput(__m128d x, Quad self) {
    return {_mm256_permute2f128_pd(_mm256_castpd128_pd256(x), self.v, 0x20)};
  }
};

inline Quad operator+(Quad a, Quad b) { return {_mm256_add_pd(a.v, b.v)}; }
inline Quad operator-(Quad a, Quad b) { return {_mm256_sub_pd(a.v, b.v)}; }
inline Quad operator*(Quad a, Quad b) { return {_mm256_mul_pd(a.v, b.v)}; }
inline Quad operator-(Quad a) { return {_mm256_xor_pd(a.v, _mm256_set1_pd(-0.0))}; }
inline Quad mulAdd(Quad a, Quad b, Quad c) { return {_mm256_fmadd_pd(a.v, b.v, c.v)}; }
inline Quad negMulAdd(Quad a, Quad b, Quad c) { return {_mm256_fnmadd_pd(a.v, b.v, c.v)}; }

}  // namespace

void fullStepsAvx2(LaneSection<Pair>* sections, int count, Pair* carry, double* pairs, int from, int to,
                   int length, StepKind kind, KeptRegisters* kept) {
  wide::fullSteps<Quad>(sections, count, carry, pairs, from, to, length, kind, kept);
}

}  // namespace lindrel

#else

namespace lindrel {
void fullStepsAvx2(LaneSection<Pair>*, int, Pair*, double*, int, int, int, StepKind, KeptRegisters*) {}
}  // namespace lindrel

#endif
