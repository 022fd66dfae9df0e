// Drawing into a pixel buffer: lines, rectangles, bitmaps and text, all exact to the pixel.
//
// Line rule: lineTo(p) draws from the pen to p, the start pixel included and p itself left
// out, then the pen stands on p. Along the longer axis every pixel is drawn; the other
// coordinate is the one nearest the ideal line, halves going away from the start point.
// A width w > 1 draws a w x w square per pixel, reaching (w - 1) / 2 to the left and up.
// drawRect(r) draws the outline through r.left .. r.right and r.top .. r.bottom, both ends
// included; fillRect(r) fills the half-open r. Everything is clipped to the clip rectangle.
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/font.h"
#include "kit/geometry.h"
#include "kit/pixel_buffer.h"

class CFrame;

enum CLineStyle {
  kLineSolid = 0,
};

namespace kit {
struct DecodedImage;
enum class ImageBlend { copy, keyed, weighted };
}  // namespace kit

class CDrawContext {
public:
  // Draws into target, whose pixel (0, 0) is the window's pixel (0, 0).
  CDrawContext(CFrame* frame, kit::PixelBuffer* target);
  virtual ~CDrawContext() = default;
  CDrawContext(const CDrawContext&) = delete;
  CDrawContext& operator=(const CDrawContext&) = delete;

  void moveTo(const CPoint& point) { penLocation = point; }
  void lineTo(const CPoint& point);
  void getLoc(CPoint& where) const { where = penLocation; }
  void drawRect(const CRect& rect);
  void fillRect(const CRect& rect);
  void drawPoint(const CPoint& point, CColor color);
  CColor getPoint(const CPoint& point) const;

  void setLineStyle(CLineStyle style) { lineStyle = style; }
  CLineStyle getLineStyle() const { return lineStyle; }
  void setLineWidth(CCoord width) { lineWidth = width < 1 ? 1 : width; }
  CCoord getLineWidth() const { return lineWidth; }
  void setFrameColor(const CColor color) { frameColor = color; }
  CColor getFrameColor() const { return frameColor; }
  void setFillColor(const CColor color) { fillColor = color; }
  CColor getFillColor() const { return fillColor; }
  void setFontColor(const CColor color) { fontColor = color; }
  CColor getFontColor() const { return fontColor; }
  void setFont(CFont id, long size = 0, long style = 0);
  CFont getFont() const { return fontId; }

  CCoord getStringWidth(const char* text) const;
  // One line, vertically centred in rect and clipped to it; opaque fills rect with the
  // fill colour first. Coverage is blended with the font colour.
  // A text wider than rect is narrowed to its width.
  void drawString(const char* text, const CRect& rect, short opaque = false, CHoriTxtAlign align = kCenterText);
  // The same inside a box: the text's glyphs stay margin pixels inside the box on every side
  // (with the box's frame line on its edge, kTextMargin leaves one clear pixel), narrowed if
  // they must be; opaque fills the whole box.
  static constexpr int kTextMargin = 2;
  void drawStringInBox(const char* text, const CRect& box, short opaque = false, CHoriTxtAlign align = kCenterText,
                       int margin = kTextMargin) {
    drawStringInBox(text, box, opaque, align, margin, margin);
  }
  // With margins of their own on the left and right and at the top and bottom.
  void drawStringInBox(const char* text, const CRect& box, short opaque, CHoriTxtAlign align, int sideMargin,
                       int endMargin);

  void setClipRect(const CRect& clip);
  void getClipRect(CRect& clip) const { clip = clipRect; }
  void resetClipRect();

  // The mouse as the frame's window sees it now.
  void getMouseLocation(CPoint& where);
  long getMouseButtons();
  // Waits up to the double-click time for the button to go up and down again.
  bool waitDoubleClick();

  CFrame* getFrame() const { return frame; }

  // Kit internals: the bitmap and offscreen copies, and the area touched since the last take.
  void drawImage(const kit::DecodedImage& image, const CRect& dest, const CPoint& source, kit::ImageBlend blend,
                 std::uint32_t key, unsigned alpha);
  void copyPixels(const kit::PixelBuffer& source, const CRect& dest, const CPoint& sourceOffset);
  kit::PixelBuffer* getTarget() const { return target; }
  CRect takeTouchedArea();

protected:
  void bindTarget(kit::PixelBuffer* buffer);

private:
  void plot(int x, int y, std::uint32_t pixel);
  void touch(const CRect& area) { touched.unite(area); }
  void fillClipped(CRect rect, std::uint32_t pixel);
  void drawLine(const char* text, const CRect& box, const CRect& line, int baseline, short opaque, CHoriTxtAlign align);
  void drawSqueezed(std::string_view string, const CRect& dest, const CRect& area, std::uint32_t colour);

  CFrame* frame;
  kit::PixelBuffer* target = nullptr;
  CRect surfaceRect;
  CRect clipRect;
  CRect touched;
  CPoint penLocation;
  CLineStyle lineStyle = kLineSolid;
  CCoord lineWidth = 1;
  CColor frameColor = kBlackCColor;
  CColor fillColor = kWhiteCColor;
  CColor fontColor = kBlackCColor;
  CFont fontId = kNormalFontVerySmall;
};

// A drawing surface of its own, in window coordinates from (0, 0), for flicker-free composition.
class COffscreenContext : public CDrawContext {
public:
  COffscreenContext(CFrame* frame, long width, long height, const CColor background = kBlackCColor);

  // Copies destRect's size from srcOffset of this surface into dest at destRect.
  void copyFrom(CDrawContext* dest, CRect destRect, CPoint srcOffset = CPoint(0, 0));

  CCoord getWidth() const { return surface.width; }
  CCoord getHeight() const { return surface.height; }

private:
  kit::PixelBuffer surface;
};
