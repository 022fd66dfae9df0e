/*
 * Applies one of several level-control or shaping rules to blocks of interleaved left/right
 * doubles, in place. The mode passed to run selects a limiter that delays the signal in a ring and
 * reacts to peaks before they come out, one of four envelope-driven curves sharing one envelope
 * per channel, or one of two saturators without state. The limiter needs its read index placed
 * behind its write index first, by alignForResume or resetForMode. Envelopes and rings carry over
 * from block to block, and stateFinite watches them for NaN and infinity.
 */
#include "engine/output_stage.h"

#include "engine/host_rate.h"
#include "engine/parameters.h"
#include "sample_pair.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lindrel {
namespace {

// Wraps ring indices with a bitwise and, also when a step back goes below 0; this works only while
// the ring size is a power of two.
constexpr int kRingMask = kStageRingSize - 1;
constexpr double kMinus001Db = 0.9988493699365052;

// After the given number of steps toward a constant target, 0.1091012 of the starting distance is
// left.
double envelopeStep(double samples) { return 1.0 - std::pow(0.1091012, 1.0 / samples); }

inline double clipUnit(double x) { return x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x); }

// Both channels at once; each lane computes every candidate and keeps the one its scalar rule picks,
// so the values are those of the rules applied per channel.
inline Pair cubicCurve(Pair x) {
  return select(greaterEqual(x, Pair::both(1.490526)), Pair::both(0.993807), x - Pair::both(0.15) * x * x * x);
}
inline Pair quadraticCurve(Pair x) {
  return select(greaterEqual(x, Pair::both(2.0)), Pair::both(1.0), x - Pair::both(0.25) * x * x);
}

// Falling coefficients of "LimSoft" and "LimHard" grow with the envelope; beyond 1 the envelope would
// overshoot below the signal (to zero or negative, and F(e)/e explodes), so they stop at 1.
inline Pair limitedRelease(Pair fall) { return select(greater(fall, Pair::both(1.0)), Pair::both(1.0), fall); }

// The coefficient stays above 0 and at most 1, so the envelope lands between its old value and the
// level and cannot overshoot. The output is y times F(e)/e, which is close to y while the envelope
// is small.
template <int Mode>
inline Pair dynamicSample(Pair y, Pair& env, Pair releaseS) {
  // The added 0.001 lifts an envelope of 0 before the divisions below: silence in kDynSoft moves
  // it to about 0.001 x 0.001 = 0.000001.
  const Pair level = abs(y) + Pair::both(0.001);
  const Pair rise = Mode == kDynSoft ? quadraticCurve(level) : cubicCurve(level);
  Pair fall;
  if constexpr (Mode == kLimSoft) fall = limitedRelease((Pair::both(0.05) * env + Pair::both(0.2)) * releaseS);
  else if constexpr (Mode == kLimHard) fall = limitedRelease((env + Pair::both(0.5)) * releaseS);
  else if constexpr (Mode == kDynSoft) fall = quadraticCurve(env);
  else fall = cubicCurve(env);
  const Pair coefficient = select(greater(level, env), rise, fall);
  env = env + (level - env) * coefficient;
  if constexpr (Mode == kDynSoft) return y * quadraticCurve(env) / env * Pair::both(kMinus001Db);
  return y * cubicCurve(env) / env;
}

template <int Mode>
void runDynamic(double* pairs, int frames, double& envL, double& envR, double releaseS) {
  Pair env = Pair::of(envL, envR);
  const Pair release = Pair::both(releaseS);
  for (int i = 0; i < frames; ++i) dynamicSample<Mode>(Pair::load(pairs + 2 * i), env, release).store(pairs + 2 * i);
  envL = env.left();
  envR = env.right();
}

// Multiplying by abs(y) keeps the sign of the squared term, so both polarities bend alike: 1 gives
// 0.75 and -1 gives -0.75 before the final scaling.
inline Pair satSoft(Pair y) {
  Pair s = y - Pair::both(0.25) * y * abs(y);
  s = select(greaterEqual(y, Pair::both(2.0)), Pair::both(1.0), s);
  s = select(lessEqual(y, Pair::both(-2.0)), Pair::both(-1.0), s);
  return Pair::both(kMinus001Db) * s;
}

inline Pair satHard(Pair y) {
  Pair s = y - Pair::both(0.15) * y * y * y;
  s = select(greaterEqual(y, Pair::both(1.490526)), Pair::both(0.993807), s);
  return select(lessEqual(y, Pair::both(-1.490526)), Pair::both(-0.993807), s);
}

}  // namespace

// At a processing rate of 44100 the first coefficient spans 4.41 samples and comes to about 0.395.
// The last one follows the stored rate instead of the processing rate.
StageCoefficients stageCoefficients(double processingRate, double storedRate) {
  // The stored rate is the host's unvalidated one; outside the sane range it counts as 44100 so the
  // release stays a finite coefficient between 0 and 1.
  const double s = validatedRate(storedRate);
  return {envelopeStep(processingRate * 0.0001), envelopeStep(processingRate * 0.0101294704),
          envelopeStep(s * 0.01)};
}

int lookaheadFor(double rate) { return static_cast<int>(std::trunc(rate * 0.0014)); }

double cubicCurve(double x) { return x >= 1.490526 ? 0.993807 : x - 0.15 * x * x * x; }
double quadraticCurve(double x) { return x >= 2.0 ? 1.0 : x - 0.25 * x * x; }

OutputStage::OutputStage() { zeroRings(); }

void OutputStage::zeroRings() {
  std::fill(std::begin(delayL_), std::end(delayL_), 0.0);
  std::fill(std::begin(delayR_), std::end(delayR_), 0.0);
  std::fill(std::begin(maxLine_), std::end(maxLine_), 0.0);
  ringSum_ = 0.0;
}

// Reading trails writing by lookahead + 1 frames: a lookahead of 61 gives 1023 - 61 - 1 = 961. The
// ring contents stay, whereas resetForMode zeroes them and keeps the write index.
void OutputStage::alignForResume(int lookahead) {
  lookahead_ = lookahead;
  w_ = 1023;
  r_ = (w_ - lookahead_ - 1) & kRingMask;
}

void OutputStage::resetForMode(int lookahead) {
  zeroRings();
  lookahead_ = lookahead;
  r_ = (w_ - lookahead_ - 1) & kRingMask;
}

void OutputStage::clear() {
  zeroRings();
  envV_ = 0.0001;
  envL_ = envR_ = 0.0;
}

// One sum is enough, because a NaN or infinity in any term leaves the total non-finite. ringSum_
// gathers every sample the limiter stores, which spares a scan of the delay rings.
bool OutputStage::stateFinite() const {
  return std::isfinite(envV_ + envL_ + envR_ + ringSum_);
}

// The returned e carries the sign reached after the last frame; pass it into the next call to keep
// the alternation unbroken.
double OutputStage::run(int mode, const StageCoefficients& k, double* pairs, int frames, double e,
                        int flipsPerFrame) {
  const double eSign = flipsPerFrame % 2 == 0 ? 1.0 : -1.0;
  switch (mode) {
    case kVintLim: {
      int write = w_, read = r_;
      double env = envV_;
      double sum = 0.0;
      for (int i = 0; i < frames; ++i) {
        e *= eSign;
        const double yL = pairs[2 * i], yR = pairs[2 * i + 1];
        sum += yL + yR;
        delayL_[write] = yL;
        delayR_[write] = yR;
        const double level = std::max(std::fabs(1.005773063 * yL + 0.011), std::fabs(1.005773063 * yR + 0.011));
        int j = write;
        // Smaller peaks behind the new one can no longer matter, so they are raised to it: 0.9,
        // 0.5, 0.2 followed by 0.6 becomes 0.9, 0.6, 0.6, 0.6. Stopping at the read index also
        // ends the walk for a NaN level, which fails the comparison.
        for (;;) {
          maxLine_[j] = level;
          j = (j - 1) & kRingMask;
          if (level <= maxLine_[j] || j == read) break;
        }
        // The walk stops at the read slot without raising it, so a new peak above it is merged
        // here.
        maxLine_[read] = std::max(maxLine_[read], level);
        const double target = maxLine_[read] + e + 0.0009766;
        maxLine_[read] = 0.0;
        const double outL = delayL_[read], outR = delayR_[read];
        // Same arithmetic either way; choosing the coefficient first keeps a data-dependent branch out.
        const double step = target > env ? k.attackV : k.releaseV;
        env = env + (target - env) * step;
        const double gain = env > 1.0 ? 1.0 / env : 1.0;
        // The clip catches peaks the envelope has not fully reached yet.
        pairs[2 * i] = clipUnit(gain * outL) * 0.999;
        pairs[2 * i + 1] = clipUnit(gain * outR) * 0.999;
        write = (write + 1) & kRingMask;
        read = (read + 1) & kRingMask;
      }
      w_ = write;
      r_ = read;
      envV_ = env;
      ringSum_ += sum;
      break;
    }
    case kLimSoft:
      runDynamic<kLimSoft>(pairs, frames, envL_, envR_, k.releaseS);
      break;
    case kLimHard:
      runDynamic<kLimHard>(pairs, frames, envL_, envR_, k.releaseS);
      break;
    case kDynSoft:
      runDynamic<kDynSoft>(pairs, frames, envL_, envR_, k.releaseS);
      break;
    case kDynHard:
      runDynamic<kDynHard>(pairs, frames, envL_, envR_, k.releaseS);
      break;
    case kSatSoft:
      for (int i = 0; i < frames; ++i) satSoft(Pair::load(pairs + 2 * i)).store(pairs + 2 * i);
      break;
    case kSatHard:
      for (int i = 0; i < frames; ++i) satHard(Pair::load(pairs + 2 * i)).store(pairs + 2 * i);
      break;
    default:
      break;
  }
  // The limiter has already flipped e frame by frame; the other modes apply the net effect here,
  // so 3 frames with one flip each negate it.
  if (mode != kVintLim && flipsPerFrame % 2 != 0 && frames % 2 != 0) e = -e;
  return e;
}

}  // namespace lindrel
