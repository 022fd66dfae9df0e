// Built with AVX only (and, for 32-bit Windows, stack realignment), for processors with AVX but not
// FMA: each multiply-add a multiply and an add, as the SSE2 two lanes do, two frames per register. No
// standard header here (see oversampler_avx.cpp).
#include "oversampler_wide.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "oversampler_two_frames.h"

namespace lindrel {
namespace {

// Four sums in flight with the sixteen registers of x86-64 (a tenth faster than the SSE2 lanes here),
// two with the eight of 32-bit x86.
#if defined(__x86_64__)
constexpr int kSums = 4;
#else
constexpr int kSums = 2;
#endif

}  // namespace

int oversampleAvxPlain(const double* lines, const double* evenTaps, double centre, int count, double* sub) {
  return oversampleTwoFramePasses<false, kSums>(lines, 0, evenTaps, centre, count, sub);
}

}  // namespace lindrel

#else

namespace lindrel {
int oversampleAvxPlain(const double*, const double*, double, int, double*) { return 0; }
}  // namespace lindrel

#endif
