#pragma once
// A cascade of filter sections run over a stream of samples, with the section state held in locals
// for the length of the stream. V = double runs one channel; V = Pair runs left and right together.

#include "engine/filter_section.h"
#include "sample_pair.h"

namespace lindrel {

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
  V xin, x1, x2, y, y1, y2;
};

inline void loadLane(LaneSection<double>& l, const AudioSection& s) {
  for (int c = 0; c < 5; ++c) l.target[c] = s.target[c];
  l.step = s.step;
  l.offset = s.state.offset;
  const Coefficients& m = s.state.smoothed;
  l.smoothed[0] = m.b0; l.smoothed[1] = m.b1; l.smoothed[2] = m.b2; l.smoothed[3] = m.a1; l.smoothed[4] = m.a2;
  l.xin = s.state.xin; l.x1 = s.state.x1; l.x2 = s.state.x2;
  l.y = s.state.y; l.y1 = s.state.y1; l.y2 = s.state.y2;
}

inline void storeLane(const LaneSection<double>& l, AudioSection& s) {
  s.state.offset = l.offset;
  s.state.smoothed = {l.smoothed[0], l.smoothed[1], l.smoothed[2], l.smoothed[3], l.smoothed[4]};
  s.state.xin = l.xin; s.state.x1 = l.x1; s.state.x2 = l.x2;
  s.state.y = l.y; s.state.y1 = l.y1; s.state.y2 = l.y2;
}

inline void loadLane(LaneSection<Pair>& l, const AudioSection& a, const AudioSection& b) {
  LaneSection<double> la, lb;
  loadLane(la, a);
  loadLane(lb, b);
  for (int c = 0; c < 5; ++c) {
    l.target[c] = Pair::of(la.target[c], lb.target[c]);
    l.smoothed[c] = Pair::of(la.smoothed[c], lb.smoothed[c]);
  }
  l.step = Pair::of(la.step, lb.step);
  l.offset = Pair::of(la.offset, lb.offset);
  l.xin = Pair::of(la.xin, lb.xin); l.x1 = Pair::of(la.x1, lb.x1); l.x2 = Pair::of(la.x2, lb.x2);
  l.y = Pair::of(la.y, lb.y); l.y1 = Pair::of(la.y1, lb.y1); l.y2 = Pair::of(la.y2, lb.y2);
}

inline void storeLane(const LaneSection<Pair>& l, AudioSection& a, AudioSection& b) {
  LaneSection<double> la, lb;
  auto split = [](Pair p, double& x, double& y) { x = p.left(); y = p.right(); };
  for (int c = 0; c < 5; ++c) split(l.smoothed[c], la.smoothed[c], lb.smoothed[c]);
  split(l.offset, la.offset, lb.offset);
  split(l.xin, la.xin, lb.xin); split(l.x1, la.x1, lb.x1); split(l.x2, la.x2, lb.x2);
  split(l.y, la.y, lb.y); split(l.y1, la.y1, lb.y1); split(l.y2, la.y2, lb.y2);
  storeLane(la, a);
  storeLane(lb, b);
}

template <class V>
struct StreamAccess;
template <>
struct StreamAccess<double> {
  static double load(const double* pairs, int t, int channel) { return pairs[2 * t + channel]; }
  static void store(double* pairs, int t, int channel, double v) { pairs[2 * t + channel] = v; }
};
template <>
struct StreamAccess<Pair> {
  static Pair load(const double* pairs, int t, int) { return Pair::load(pairs + 2 * t); }
  static void store(double* pairs, int t, int, Pair v) { v.store(pairs + 2 * t); }
};

// Runs `length` samples of the interleaved stream (channel 0 or 1 for V = double) through `count`
// sections in order, in place.
template <class V>
void runChain(LaneSection<V>* sections, int count, double* pairs, int length, int channel) {
  for (int t = 0; t < length; ++t) {
    V x = StreamAccess<V>::load(pairs, t, channel);
    for (int s = 0; s < count; ++s) {
      LaneSection<V>& l = sections[s];
      x = glideAndFilter(x, l.target, l.step, l.offset, l.smoothed, l.x1, l.x2, l.y1, l.y2, l.xin);
      l.y = x;
    }
    StreamAccess<V>::store(pairs, t, channel, x);
  }
}

}  // namespace lindrel
