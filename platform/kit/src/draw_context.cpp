/*
 * Software drawing into a 32-bit pixel buffer: lines, fills, text and pictures, plus polling of
 * the pointer through the frame's backend. bindTarget sets the surface and the clip rectangle, and
 * the clip is kept inside the surface, so drawing code bounds its area by the clip once and then
 * writes rows without further checks. Each drawing operation reports what it covered through
 * touch(), and takeTouchedArea hands that area over and empties it. Text goes through drawLine,
 * which lays glyphs out at their own size or passes a text that is too wide to drawSqueezed. An
 * offscreen context draws the same way into a surface it owns and copies that to another context.
 */
#include "kit/draw_context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "kit/bmp_decoder.h"
#include "kit/frame.h"

namespace {

// Rounds towards minus infinity for a positive b, where plain division rounds towards zero:
// floorDiv(-3, 2) is -2, not -1. Centring something larger than its room therefore rounds in the
// same direction as centring something smaller.
constexpr int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// weight runs from 0 (under stays) to 255 (over replaces it). A channel of 200 over 100 at weight
// 128 sums to 38300 and comes out as 150. The top byte of the result is zero.
std::uint32_t blendPixel(std::uint32_t under, std::uint32_t over, unsigned weight) {
  // (v + 127) / 255 per channel as (v + 128 + ((v + 128) >> 8)) >> 8, exact for v up to 255 * 255;
  // red and blue share one word, their 16-bit lanes never carry into each other.
  const std::uint32_t inverse = 255u - weight;
  std::uint32_t rb = (over & 0xFF00FFu) * weight + (under & 0xFF00FFu) * inverse + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t g = ((over >> 8) & 0xFFu) * weight + ((under >> 8) & 0xFFu) * inverse + 0x80u;
  g = ((g + (g >> 8)) >> 8) & 0xFFu;
  return rb | (g << 8);
}

// Clamps a 64-bit coordinate into CCoord's range; only absurd inputs get there.
CCoord clampCoord(long long v) {
  // With both ends at 2^29 in size, the difference of two clamped values is at most 2^30 and still
  // fits a 32-bit integer.
  return static_cast<CCoord>(std::clamp<long long>(v, -(1 << 29), 1 << 29));
}

}  // namespace

CDrawContext::CDrawContext(CFrame* owner, kit::PixelBuffer* buffer) : frame(owner) { bindTarget(buffer); }

// Rebinding drops any clip set before. Without a buffer both rectangles are empty, and the drawing
// methods return early on the null target.
void CDrawContext::bindTarget(kit::PixelBuffer* buffer) {
  target = buffer;
  surfaceRect = buffer ? CRect(0, 0, buffer->width, buffer->height) : CRect();
  clipRect = surfaceRect;
}

void CDrawContext::setClipRect(const CRect& clip) {
  clipRect = clip;
  // The row writes elsewhere depend on this bound: a clip reaching past the surface would let them
  // write outside the buffer.
  clipRect.bound(surfaceRect);
}

void CDrawContext::resetClipRect() { clipRect = surfaceRect; }

// Reading resets the area, so a second call with no drawing in between returns an empty rectangle.
CRect CDrawContext::takeTouchedArea() {
  const CRect area = touched;
  touched = CRect();
  return area;
}

// Only the id selects a font; the other two arguments have no effect.
void CDrawContext::setFont(CFont id, long, long) { fontId = id; }

// Checks the clip but not the target, so the caller must have made sure there is one.
void CDrawContext::plot(int x, int y, std::uint32_t pixel) {
  if (clipRect.pointInside(CPoint(x, y))) target->row(y)[x] = pixel;
}

void CDrawContext::drawPoint(const CPoint& point, CColor color) {
  if (!target || !clipRect.pointInside(point)) return;
  plot(point.h, point.v, kit::packRgb(color));
  touch(CRect(point.h, point.v, point.h + 1, point.v + 1));
}

// Reads anywhere on the surface, even outside the clip rectangle; beyond the surface, or without
// one, the answer is black.
CColor CDrawContext::getPoint(const CPoint& point) const {
  if (!target || !surfaceRect.pointInside(point)) return kBlackCColor;
  return kit::unpackRgb(target->at(point.h, point.v));
}

void CDrawContext::lineTo(const CPoint& point) {
  const CPoint from = penLocation;
  // The pen moves before any early return, so a chain of lines stays connected even where some of
  // them are clipped away or there is no target.
  penLocation = point;
  if (!target || clipRect.isEmpty()) return;

  const long long dx = static_cast<long long>(point.h) - from.h;
  const long long dy = static_cast<long long>(point.v) - from.v;
  const long long adx = std::llabs(dx);
  const long long ady = std::llabs(dy);
  const long long n = std::max(adx, ady);
  if (n == 0) return;

  // The longer axis is the major one and advances one pixel per step, so the line has no gaps; the
  // minor coordinate is derived from the step number.
  const bool horizontalMajor = adx >= ady;
  const long long majorStart = horizontalMajor ? from.h : from.v;
  const long long minorStart = horizontalMajor ? from.v : from.h;
  const long long majorStep = (horizontalMajor ? dx : dy) < 0 ? -1 : 1;
  const long long minorStep = (horizontalMajor ? dy : dx) < 0 ? -1 : 1;
  const long long minorLength = horizontalMajor ? ady : adx;

  // The pen is a square of lineWidth pixels around each step, with the odd pixel of an even width
  // after the centre: width 2 reaches 0 before and 1 after, width 3 reaches 1 both ways.
  const int reachBefore = (lineWidth - 1) / 2;
  const int reachAfter = lineWidth / 2;

  // Only the steps whose major coordinate can land in the clip rectangle are walked.
  const long long clipLow = (horizontalMajor ? clipRect.left : clipRect.top) - reachAfter;
  // The limits are widened by the pen's reach, since a step just outside the clip can still paint
  // into it. With width 3 and a clip from 10 to 20, centres 9 to 20 are walked.
  const long long clipHigh = (horizontalMajor ? clipRect.right : clipRect.bottom) - 1 + reachBefore;
  long long first = 0;
  // The end point itself is left out, so the next line can start there without painting it twice.
  long long last = n - 1;
  if (majorStep > 0) {
    first = std::max(first, clipLow - majorStart);
    last = std::min(last, clipHigh - majorStart);
  } else {
    first = std::max(first, majorStart - clipHigh);
    last = std::min(last, majorStart - clipLow);
  }
  if (first > last) return;

  const std::uint32_t pixel = kit::packRgb(frameColor);
  CRect drawn;
  for (long long i = first; i <= last; ++i) {
    const long long major = majorStart + i * majorStep;
    // Rounds i * minorLength / n to the nearest pixel in integers. From (0, 0) to (10, 4), step 5
    // gives (40 + 10) / 20 = 2 and the last step, 9, gives 82 / 20 = 4. Working from i rather than
    // a running error is what allows the walk to begin at any first step.
    const long long minor = minorStart + minorStep * ((2 * i * minorLength + n) / (2 * n));
    const int x = clampCoord(horizontalMajor ? major : minor);
    const int y = clampCoord(horizontalMajor ? minor : major);
    CRect square(x - reachBefore, y - reachBefore, x + reachAfter + 1, y + reachAfter + 1);
    square.bound(clipRect);
    for (int sy = square.top; sy < square.bottom; ++sy)
      for (int sx = square.left; sx < square.right; ++sx) target->row(sy)[sx] = pixel;
    drawn.unite(square);
  }
  touch(drawn);
}

// Each side stops short of its end point and the next one starts there, which closes the outline.
// The right and bottom sides lie on rect.right and rect.bottom, one pixel beyond what fillRect
// covers: a 10 by 5 rectangle gets an outline of 11 by 6 pixels at line width 1.
void CDrawContext::drawRect(const CRect& rect) {
  moveTo(CPoint(rect.left, rect.top));
  lineTo(CPoint(rect.right, rect.top));
  lineTo(CPoint(rect.right, rect.bottom));
  lineTo(CPoint(rect.left, rect.bottom));
  lineTo(CPoint(rect.left, rect.top));
}

// Expects a target; the callers test for it. rect is a copy, so cutting it to the clip does not
// affect the caller.
void CDrawContext::fillClipped(CRect rect, std::uint32_t pixel) {
  rect.bound(clipRect);
  if (rect.isEmpty()) return;
  for (int y = rect.top; y < rect.bottom; ++y) std::fill(target->row(y) + rect.left, target->row(y) + rect.right, pixel);
  touch(rect);
}

void CDrawContext::fillRect(const CRect& rect) {
  if (target) fillClipped(rect, kit::packRgb(fillColor));
}

CCoord CDrawContext::getStringWidth(const char* text) const {
  return text ? kit::fontFor(fontId).stringWidth(text) : 0;
}

namespace {

// The rows a text's glyphs cover, from the baseline: above (positive) and below it.
struct InkRows {
  int above = 0;
  int below = 0;
  int height() const { return above + below; }
};

// Both counts start at 0, so the range always reaches the baseline: a glyph with top 4 and height
// 1 gives 4 rows above and none below. Glyphs without rows, and characters the font lacks, add
// nothing.
InkRows inkRows(const kit::EmbeddedFont& font, std::string_view text) {
  InkRows rows;
  for (char c : text)
    if (const kit::GlyphInfo* g = font.glyph(c); g && g->height > 0) {
      rows.above = std::max(rows.above, static_cast<int>(g->top));
      rows.below = std::max(rows.below, g->height - g->top);
    }
  return rows;
}

}  // namespace

void CDrawContext::drawString(const char* text, const CRect& rect, short opaque, CHoriTxtAlign align) {
  if (!target || !text) return;
  const kit::EmbeddedFont& font = kit::fontFor(fontId);
  // Centres the font's full height rather than this text's own rows, so different texts in equal
  // rectangles share a baseline.
  const int baseline = rect.top + floorDiv(rect.height() - font.height(), 2) + font.ascent;
  drawLine(text, rect, rect, baseline, opaque, align);
}

void CDrawContext::drawStringInBox(const char* text, const CRect& box, short opaque, CHoriTxtAlign align, int sideMargin,
                                   int endMargin) {
  if (!target || !text) return;
  const kit::EmbeddedFont& font = kit::fontFor(fontId);
  const CRect inner(box.left + sideMargin, box.top + endMargin, box.right - sideMargin, box.bottom - endMargin);
  const InkRows rows = inkRows(font, text);
  // A box whose margins leave no height also goes this way: squeezing into nothing would draw
  // nothing, while drawLine still shows the text, cut to the box.
  if (rows.height() <= inner.height() || inner.height() <= 0) {
    // The text's own rows centred in the room, so it keeps clear of the frame above and below.
    const int baseline = inner.top + floorDiv(inner.height() - rows.height(), 2) + rows.above;
    drawLine(text, box, inner, baseline, opaque, align);
    return;
  }
  // Taller than the room (descenders in a low box): narrowed to it in both directions.
  CRect area = box;
  area.bound(clipRect);
  if (area.isEmpty()) return;
  if (opaque) fillClipped(area, kit::packRgb(fillColor));
  const int width = font.stringWidth(text);
  CRect dest = inner;
  // A text that fits in width keeps it and is only lowered in height; otherwise dest remains the
  // whole inner rectangle and both directions shrink.
  if (width < inner.width()) {
    int left = inner.left;
    if (align == kCenterText) left = inner.left + floorDiv(inner.width() - width, 2);
    else if (align == kRightText) left = inner.right - width;
    dest = CRect(left, inner.top, left + width, inner.bottom);
  }
  drawSqueezed(text, dest, area, kit::packRgb(fontColor));
}

// box limits the background and the visible pixels, while line decides the alignment and the width
// available. Callers check target and text first.
void CDrawContext::drawLine(const char* text, const CRect& box, const CRect& line, int baseline, short opaque,
                            CHoriTxtAlign align) {
  CRect area = box;
  area.bound(clipRect);
  if (area.isEmpty()) return;
  if (opaque) fillClipped(area, kit::packRgb(fillColor));

  const kit::EmbeddedFont& font = kit::fontFor(fontId);
  const std::string_view string(text);
  const int width = font.stringWidth(string);
  const std::uint32_t colour = kit::packRgb(fontColor);
  if (width > line.width() && line.width() > 0) {
    const InkRows rows = inkRows(font, string);
    // dest has exactly as many rows as the ink, so only the width shrinks and the baseline stays
    // where the caller put it.
    drawSqueezed(string, CRect(line.left, baseline - rows.above, line.right, baseline + rows.below), area, colour);
    return;
  }
  int penX = line.left;
  if (align == kCenterText) penX = line.left + floorDiv(line.width() - width, 2);
  else if (align == kRightText) penX = line.right - width;

  CRect drawn;
  for (char c : string) {
    const kit::GlyphInfo* glyph = font.glyph(c);
    if (!glyph) continue;
    const CRect glyphBox(penX + glyph->left, baseline - glyph->top, penX + glyph->left + glyph->width,
                         baseline - glyph->top + glyph->height);
    CRect visible = glyphBox;
    visible.bound(area);
    const std::uint8_t* coverage = font.coverage + glyph->offset;
    for (int y = visible.top; y < visible.bottom; ++y) {
      std::uint32_t* row = target->row(y);
      // Rows and columns count from the unclipped glyph box, so a partly hidden glyph still shows
      // the right part of its coverage, one byte per pixel.
      const std::uint8_t* source = coverage + (y - glyphBox.top) * glyph->width;
      for (int x = visible.left; x < visible.right; ++x) {
        const unsigned weight = source[x - glyphBox.left];
        if (weight == 255u) row[x] = colour;
        else if (weight) row[x] = blendPixel(row[x], colour, weight);
      }
    }
    drawn.unite(visible);
    penX += glyph->advance;
  }
  touch(drawn);
}

// A text larger than dest is drawn narrowed to it: the glyphs are laid out at their own size, then
// each pixel of dest averages the pixels it covers (its advance width and its rows onto dest).
void CDrawContext::drawSqueezed(std::string_view string, const CRect& dest, const CRect& area, std::uint32_t colour) {
  const kit::EmbeddedFont& font = kit::fontFor(fontId);
  const InkRows ink = inkRows(font, string);
  int right = 0;
  int pen = 0;
  for (char c : string) {
    const kit::GlyphInfo* glyph = font.glyph(c);
    if (!glyph) continue;
    // The last glyph may reach past its advance; the strip must be wide enough to hold that
    // overhang.
    right = std::max(right, pen + glyph->left + glyph->width);
    pen += glyph->advance;
  }
  const int width = pen;
  const int stripWidth = std::max(right, width);
  const int rows = ink.height();
  if (width <= 0 || rows <= 0 || dest.width() <= 0 || dest.height() <= 0) return;
  std::vector<std::uint8_t> strip(static_cast<std::size_t>(stripWidth) * static_cast<std::size_t>(rows), 0);
  pen = 0;
  for (char c : string) {
    const kit::GlyphInfo* glyph = font.glyph(c);
    if (!glyph) continue;
    const std::uint8_t* coverage = font.coverage + glyph->offset;
    for (int gy = 0; gy < glyph->height; ++gy) {
      // No bounds check is needed for sy because inkRows measured the same string, which keeps it
      // within the strip's rows. Columns do need one: a first glyph with a negative left would
      // start before the strip.
      const int sy = ink.above - glyph->top + gy;
      for (int gx = 0; gx < glyph->width; ++gx) {
        const int sx = pen + glyph->left + gx;
        if (sx < 0 || sx >= stripWidth) continue;
        std::uint8_t& cell = strip[static_cast<std::size_t>(sy * stripWidth + sx)];
        // Where neighbouring glyphs overlap, the stronger coverage wins; adding them could
        // overflow the byte.
        cell = std::max(cell, coverage[gy * glyph->width + gx]);
      }
    }
    pen += glyph->advance;
  }

  // The advance width, not the strip width, maps onto dest. An advance of 60 into 40 pixels gives
  // a step of 1.5, so pixel 1 averages half of strip column 1 and all of column 2.
  const double stepX = static_cast<double>(width) / static_cast<double>(dest.width());
  const double stepY = static_cast<double>(rows) / static_cast<double>(dest.height());
  // Counts the overhang too, so this can exceed dest.width(); the area test below cuts off what
  // leaves the box.
  const int columns = static_cast<int>(std::ceil(static_cast<double>(stripWidth) / stepX));
  CRect drawn;
  for (int dy = 0; dy < dest.height(); ++dy) {
    const int y = dest.top + dy;
    if (y < area.top || y >= area.bottom) continue;
    const double fromY = dy * stepY;
    const double toY = std::min(fromY + stepY, static_cast<double>(rows));
    for (int dx = 0; dx < columns; ++dx) {
      const int x = dest.left + dx;
      if (x < area.left || x >= area.right) continue;
      const double fromX = dx * stepX;
      const double toX = std::min(fromX + stepX, static_cast<double>(stripWidth));
      double sum = 0.0;
      for (int sy = static_cast<int>(fromY); sy < toY; ++sy) {
        const double overlapY = std::min(toY, sy + 1.0) - std::max(fromY, static_cast<double>(sy));
        for (int sx = static_cast<int>(fromX); sx < toX; ++sx) {
          const double overlapX = std::min(toX, sx + 1.0) - std::max(fromX, static_cast<double>(sx));
          sum += overlapX * overlapY * strip[static_cast<std::size_t>(sy * stripWidth + sx)];
        }
      }
      // Divides by the full step area even at the strip's right edge, so a pixel only partly over
      // the strip fades out. The limit of 255 keeps the weight in blendPixel's range.
      const auto weight = static_cast<unsigned>(std::min(255L, std::lround(sum / (stepX * stepY))));
      if (!weight) continue;
      std::uint32_t& pixel = target->row(y)[x];
      pixel = weight == 255u ? colour : blendPixel(pixel, colour, weight);
      drawn.unite(CRect(x, y, x + 1, y + 1));
    }
  }
  touch(drawn);
}

void CDrawContext::drawImage(const kit::DecodedImage& image, const CRect& dest, const CPoint& source,
                             kit::ImageBlend blend, std::uint32_t key, unsigned alpha) {
  if (!target || image.empty()) return;
  // Destination pixel (x, y) shows image pixel (x - dest.left + source.h, y - dest.top + source.v).
  const long long originX = static_cast<long long>(dest.left) - source.h;
  const long long originY = static_cast<long long>(dest.top) - source.v;
  CRect area = dest;
  area.bound(clipRect);
  // Nothing is drawn where the picture has no pixels: it is not repeated, and the row and column
  // offsets below cannot become negative.
  area.bound(CRect(clampCoord(originX), clampCoord(originY), clampCoord(originX + image.width),
                   clampCoord(originY + image.height)));
  if (area.isEmpty()) return;

  // Opaque pictures (a CBitmap clears their alpha byte) copy row by row: backgrounds, strips.
  const bool opaqueCopy = !image.hasAlpha && (blend == kit::ImageBlend::copy || (blend == kit::ImageBlend::weighted && alpha == 255u));
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = target->row(y);
    const std::uint32_t* src = image.pixels.data() + static_cast<std::size_t>(y - originY) * static_cast<std::size_t>(image.width);
    if (opaqueCopy) {
      std::copy_n(src + (area.left - originX), area.width(), row + area.left);
      continue;
    }
    for (int x = area.left; x < area.right; ++x) {
      const std::uint32_t p = src[x - originX];
      const std::uint32_t rgb = p & 0xFFFFFFu;
      unsigned weight = image.hasAlpha ? p >> 24 : 255u;
      // The key is compared with the colour bits alone, so a key with anything in its top byte
      // matches no pixel.
      if (blend == kit::ImageBlend::keyed && rgb == key) continue;
      // The picture's own alpha and the overall alpha multiply: 128 with 128 gives 16511 / 255 =
      // 64.
      if (blend == kit::ImageBlend::weighted) weight = (weight * alpha + 127u) / 255u;
      if (weight == 255u) row[x] = rgb;
      else if (weight != 0u) row[x] = blendPixel(row[x], rgb, weight);
    }
  }
  touch(area);
}

// Uses the same mapping as drawImage but copies whole pixels with no blending; parts of dest
// outside the source are left as they are.
void CDrawContext::copyPixels(const kit::PixelBuffer& source, const CRect& dest, const CPoint& sourceOffset) {
  if (!target || source.width == 0) return;
  const long long originX = static_cast<long long>(dest.left) - sourceOffset.h;
  const long long originY = static_cast<long long>(dest.top) - sourceOffset.v;
  CRect area = dest;
  area.bound(clipRect);
  area.bound(CRect(clampCoord(originX), clampCoord(originY), clampCoord(originX + source.width),
                   clampCoord(originY + source.height)));
  if (area.isEmpty()) return;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* src = source.row(static_cast<int>(y - originY)) + (area.left - originX);
    std::copy(src, src + area.width(), target->row(y) + area.left);
  }
  touch(area);
}

// Without a frame, where keeps the caller's value.
void CDrawContext::getMouseLocation(CPoint& where) {
  if (frame) where = frame->getBackend().mouseLocation();
}

long CDrawContext::getMouseButtons() { return frame ? frame->getBackend().mouseButtons() : 0; }

// Blocks until the left button has been seen up and then down again, or until the double-click
// time has passed. A button already up at the call counts as released on the first poll.
bool CDrawContext::waitDoubleClick() {
  if (!frame) return false;
  kit::KitBackend& backend = frame->getBackend();
  const std::uint32_t start = backend.ticks();
  const std::uint32_t limit = backend.doubleClickTime();
  bool released = false;
  for (;;) {
    const long buttons = backend.mouseButtons();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ticks. Testing the time before the button means a press noticed at or after the limit
    // does not count.
    if (backend.ticks() - start >= limit) return false;
    if (!(buttons & kLButton)) released = true;
    else if (released) return true;
    backend.sleep(1);
  }
}

// The base is constructed before surface exists, so it gets no buffer at first. Each side is
// limited to 0 .. 16384 pixels.
COffscreenContext::COffscreenContext(CFrame* owner, long width, long height, const CColor background)
    : CDrawContext(owner, nullptr),
      surface(static_cast<int>(std::clamp<long>(width, 0, 1 << 14)), static_cast<int>(std::clamp<long>(height, 0, 1 << 14)),
              kit::packRgb(background)) {
  // Only now is surface constructed; binding it sets the clip to its full size.
  bindTarget(&surface);
}

// Despite the name, the pixels go from this context's surface to dest: the surface point srcOffset
// lands on destRect's top left corner, within dest's clip.
void COffscreenContext::copyFrom(CDrawContext* dest, CRect destRect, CPoint srcOffset) {
  if (dest) dest->copyPixels(surface, destRect, srcOffset);
}
