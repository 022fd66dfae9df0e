#pragma once
// The section step the engine used before its history held plain values: the offset added to the
// input as it enters the history and to each output as it is stored. Kept as the oracle for the
// present form.

namespace lindrel::test {

template <class V>
inline V glideAndFilter(V x, const V (&target)[5], V step, V& offset, V (&smoothed)[5], V& x1, V& x2, V& y1,
                        V& y2, V& xinOut) {
  offset = -offset;
  const V xin = x + offset;
  for (int c = 0; c < 5; ++c) smoothed[c] = smoothed[c] + (target[c] - smoothed[c]) * step + offset;
  const V y = smoothed[0] * xin + smoothed[1] * x1 + smoothed[2] * x2 - smoothed[3] * y1 - smoothed[4] * y2;
  y2 = y1;
  y1 = y + offset;
  x2 = x1;
  x1 = xin;
  xinOut = xin;
  return y;
}

}  // namespace lindrel::test
