/*
 * Holds decoded pictures and hands them to the draw context with the fitting blend mode. Pixels
 * come from the installed provider, by resource id, or already decoded. Both constructors
 * normalise the image, which settles hasAlpha and so how draw() treats it; an image that failed to
 * load draws nothing.
 */
#include "kit/bitmap.h"

#include <utility>

#include "kit/draw_context.h"

namespace kit {
namespace {

// A function-local static exists by the time of its first use, even from another static's
// initialiser.
BitmapProvider& provider() {
  static BitmapProvider instance;
  return instance;
}

}  // namespace

void setBitmapProvider(BitmapProvider newProvider) { provider() = std::move(newProvider); }

}  // namespace kit

namespace {

// Opaque pictures keep 0x00RRGGBB, the frame buffer's own form, so they draw by plain copies.
void normalise(kit::DecodedImage& image) {
  // One pixel below 0xFF is enough to keep the alpha. Run this once per image: cleared alpha bytes
  // would read as transparent on a second pass.
  image.hasAlpha = false;
  for (std::uint32_t p : image.pixels) image.hasAlpha |= (p >> 24) != 0xFFu;
  if (!image.hasAlpha)
    for (std::uint32_t& p : image.pixels) p &= 0xFFFFFFu;
}

}  // namespace

CBitmap::CBitmap(long id) : resourceId(id) {
  if (kit::provider()) image = kit::decodeBmp(kit::provider()(id));
  normalise(image);
}

CBitmap::CBitmap(kit::DecodedImage decoded) : image(std::move(decoded)) {
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) ||
      image.width <= 0 || image.height <= 0) {
    image = {};
    return;
  }
  normalise(image);
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset) {
  if (!context || !isLoaded()) return;
  context->drawImage(image, rect, offset, image.hasAlpha ? kit::ImageBlend::weighted : kit::ImageBlend::copy, 0, 255);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset) {
  if (!context || !isLoaded()) return;
  context->drawImage(image, rect, offset, kit::ImageBlend::keyed, kit::packRgb(transparentColor), 255);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha) {
  if (!context || !isLoaded()) return;
  context->drawImage(image, rect, offset, kit::ImageBlend::weighted, 0, alpha);
}
