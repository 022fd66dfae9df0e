// Points, rectangles and colours in window pixels. Rectangles are half-open:
// a rectangle covers the columns left .. right-1 and the rows top .. bottom-1.
#pragma once

#include <algorithm>
#include <cstdint>

using CCoord = int;

// Declared ahead so that CPoint::isInside can take a CRect by reference; its body has to wait
// until CRect is complete.
struct CRect;

struct CPoint {
  CCoord h = 0;
  CCoord v = 0;

  constexpr CPoint() = default;
  constexpr CPoint(CCoord horizontal, CCoord vertical) : h(horizontal), v(vertical) {}

  CPoint& operator()(CCoord horizontal, CCoord vertical) {
    h = horizontal;
    v = vertical;
    return *this;
  }
  CPoint& offset(CCoord dh, CCoord dv) {
    h += dh;
    v += dv;
    return *this;
  }
  constexpr bool isInside(const CRect& rect) const;

  friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};

struct CRect {
  CCoord left = 0;
  CCoord top = 0;
  CCoord right = 0;
  CCoord bottom = 0;

  constexpr CRect() = default;
  constexpr CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}

  // Edges are stored as given, never sorted. With left above right, width() is negative and
  // isEmpty() holds.
  CRect& operator()(CCoord l, CCoord t, CCoord r, CCoord b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
    return *this;
  }

  constexpr CCoord width() const { return right - left; }
  constexpr CCoord height() const { return bottom - top; }
  constexpr bool isEmpty() const { return right <= left || bottom <= top; }

  CRect& setWidth(CCoord w) {
    right = left + w;
    return *this;
  }
  CRect& setHeight(CCoord h) {
    bottom = top + h;
    return *this;
  }
  CRect& offset(CCoord dh, CCoord dv) {
    left += dh;
    right += dh;
    top += dv;
    bottom += dv;
    return *this;
  }
  // Shifts by the distance from the current corner, so the size is kept: (10, 10, 30, 20) moved to
  // (0, 5) shifts by -10 and -5 and becomes (0, 5, 20, 15).
  CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }

  constexpr bool pointInside(const CPoint& p) const { return p.h >= left && p.h < right && p.v >= top && p.v < bottom; }
  // Edges included: the test the controls use for "the pointer is still over me".
  constexpr bool pointInsideInclusive(const CPoint& p) const {
    return p.h >= left && p.h <= right && p.v >= top && p.v <= bottom;
  }
  // Rectangles that only share an edge, such as columns 0..10 and 10..20, do not overlap. The
  // isEmpty tests are needed because a zero-width rectangle at column 5 would pass the comparisons
  // against 0..10.
  constexpr bool rectOverlap(const CRect& o) const {
    return !isEmpty() && !o.isEmpty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }

  // Intersection; an empty result collapses to a zero-size rectangle.
  CRect& bound(const CRect& o) {
    left = std::max(left, o.left);
    top = std::max(top, o.top);
    right = std::min(right, o.right);
    bottom = std::min(bottom, o.bottom);
    // Disjoint inputs leave crossed edges: columns 0..10 bounded by 20..30 give left 20 and right
    // 10. Both axes then collapse, even if only one was empty, so width() and height() are never
    // negative here.
    if (isEmpty()) {
      right = left;
      bottom = top;
    }
    return *this;
  }
  // Smallest rectangle holding both; an empty operand adds nothing.
  CRect& unite(const CRect& o) {
    // Without these two tests a default rectangle would drag the union to the origin: (0, 0, 0, 0)
    // united with (50, 40, 60, 45) would give (0, 0, 60, 45).
    if (o.isEmpty()) return *this;
    if (isEmpty()) return *this = o;
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
    return *this;
  }

  friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

constexpr bool CPoint::isInside(const CRect& rect) const { return rect.pointInside(*this); }

struct CColor {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;
  unsigned char alpha = 255;

  friend constexpr bool operator==(const CColor&, const CColor&) = default;
};

constexpr CColor MakeCColor(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha = 255) {
  return CColor{red, green, blue, alpha};
}

// Same red, green and blue as kMagentaCColor. Only alpha makes the two compare unequal, and
// packRgb gives both the same pixel.
inline constexpr CColor kTransparentCColor = {255, 0, 255, 0};
inline constexpr CColor kBlackCColor = {0, 0, 0, 255};
inline constexpr CColor kWhiteCColor = {255, 255, 255, 255};
inline constexpr CColor kGreyCColor = {127, 127, 127, 255};
inline constexpr CColor kRedCColor = {255, 0, 0, 255};
inline constexpr CColor kGreenCColor = {0, 255, 0, 255};
inline constexpr CColor kBlueCColor = {0, 0, 255, 255};
inline constexpr CColor kYellowCColor = {255, 255, 0, 255};
inline constexpr CColor kMagentaCColor = {255, 0, 255, 255};
inline constexpr CColor kCyanCColor = {0, 255, 255, 255};

namespace kit {

// Frame buffer pixels are 0x00RRGGBB.
constexpr std::uint32_t packRgb(const CColor& c) {
  // Alpha is dropped, leaving the top byte zero: red 255, green 128, blue 0 pack to 0x00FF8000.
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | std::uint32_t{c.blue};
}
constexpr CColor unpackRgb(std::uint32_t p) {
  // Each cast keeps the low eight bits, so the pixel's top byte is ignored. Alpha comes back as
  // 255 whatever the packed colour had.
  return CColor{static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p), 255};
}

}  // namespace kit
