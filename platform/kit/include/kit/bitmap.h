// Bitmaps loaded by resource number from the bytes a provider hands out.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "kit/bmp_decoder.h"
#include "kit/geometry.h"
#include "kit/reference_counter.h"

class CDrawContext;

namespace kit {

// Returns the bytes of an uncompressed BMP for a resource number (with or without the
// file header), or an empty span when there is none. The span must stay valid while
// the call that asked for it runs; the bitmap decodes and keeps its own copy.
using BitmapProvider = std::function<std::span<const std::uint8_t>(long resourceId)>;

// Installed once by the plug-in; replaces the previous provider. Not thread-safe:
// call it before any editor window opens.
void setBitmapProvider(BitmapProvider provider);

}  // namespace kit

class CBitmap : public CReferenceCounter {
public:
  // A missing or corrupt resource gives a 0 x 0 bitmap that draws nothing.
  explicit CBitmap(long resourceId);
  // A picture made in code; its alpha is used where some pixel is below 255.
  explicit CBitmap(kit::DecodedImage image);

  // Copies the picture from offset onwards into rect; pixels of an alpha picture are blended.
  void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));
  // As draw, leaving out the pixels of the transparent colour.
  void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0));
  // As draw, with the whole picture weighted by alpha (255 = opaque).
  void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = CPoint(0, 0), unsigned char alpha = 128);

  CCoord getWidth() const { return image.width; }
  CCoord getHeight() const { return image.height; }
  bool isLoaded() const { return !image.empty(); }
  long getResourceID() const { return resourceId; }

  void setTransparentColor(const CColor color) { transparentColor = color; }
  CColor getTransparentColor() const { return transparentColor; }

  // 0xAARRGGBB when the picture has alpha, else 0x00RRGGBB.
  const kit::DecodedImage& getImage() const { return image; }

private:
  long resourceId = 0;
  kit::DecodedImage image;
  CColor transparentColor = kTransparentCColor;
};
