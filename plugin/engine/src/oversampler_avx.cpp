// Built with AVX and FMA (and, for 32-bit Windows, stack realignment); called only where the processor
// has both (nothing here needs AVX2). No standard header here: an inline function instantiated in this
// file could be picked by the linker for callers on any processor.
#include "oversampler_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "oversampler_kernel.h"
#include "oversampler_two_frames.h"

namespace lindrel {
namespace {

struct OneFrame {
  using T = __m128d;
  static constexpr int kFrames = 1;
  static T loadAligned(const double* p) { return _mm_load_pd(p); }
  static T add(T a, T b) { return _mm_add_pd(a, b); }
  static T fma(T a, T b, T c) { return _mm_fmadd_pd(a, b, c); }
  static T set1(double x) { return _mm_set1_pd(x); }
  static T zero() { return _mm_setzero_pd(); }
};

// Three sums in flight, each two chains of fused multiply-adds: faster than two, four or six, with the
// sixteen registers of x86-64 and with the eight of 32-bit x86.
constexpr int kSums = 3;

}  // namespace

void oversampleAvx(const double* lines, int first, const double* evenTaps, double centre, int count, double* sub) {
  const int i = oversampleTwoFramePasses<true, kSums>(lines, first, evenTaps, centre, count, sub);
  oversampleFusedPairs(lines, i, evenTaps, centre, count, sub);
}

void oversampleFusedPairs(const double* lines, int first, const double* evenTaps, double centre, int count,
                          double* sub) {
  const __m128d c1 = _mm_set1_pd(centre);
  for (int i = first; i < count; ++i) {
    auto at = [lines, i](int offset) { return alignedFrames<OneFrame>(lines, i, offset); };
    __m128d sum;
    oversampleRegisters<OneFrame, 1>(at, evenTaps, &sum);
    _mm_storeu_pd(sub + 4 * i, sum);
    _mm_storeu_pd(sub + 4 * i + 2, _mm_mul_pd(c1, at(64)));
  }
}

}  // namespace lindrel

#else

namespace lindrel {
void oversampleAvx(const double*, int, const double*, double, int, double*) {}
void oversampleFusedPairs(const double*, int, const double*, double, int, double*) {}
}  // namespace lindrel

#endif
