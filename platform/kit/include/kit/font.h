// The kit's one typeface: 9-pixel sans serif glyphs with Arial's metrics, embedded as
// 8-bit coverage. Every font id draws with it, so text looks the same on every platform.
#pragma once

#include <cstdint>
#include <string_view>

enum CFont {
  kSystemFont = 0,
  kNormalFontVeryBig,
  kNormalFontBig,
  kNormalFont,
  kNormalFontSmall,
  kNormalFontSmaller,
  kNormalFontVerySmall,
  kSymbolFont,
  kNumStandardFonts
};

// Only the normal face is embedded; the other faces draw with it.
enum CTxtFace {
  kNormalFace = 0,
  kBoldFace = 1 << 0,
  kItalicFace = 1 << 1,
  kUnderlineFace = 1 << 2,
};

enum CHoriTxtAlign {
  kLeftText = 0,
  kCenterText,
  kRightText,
};

namespace kit {

struct GlyphInfo {
  std::uint8_t width;    // coverage box, pixels
  std::uint8_t height;
  std::int8_t left;      // box origin from the pen position, right positive
  std::int8_t top;       // box top above the baseline, up positive
  std::uint8_t advance;  // pen advance, whole pixels
  std::uint16_t offset;  // first coverage byte of the box, rows top-down
};

struct EmbeddedFont {
  int pixelSize;
  int ascent;   // pixels above the baseline
  int descent;  // pixels below it
  char firstChar;
  char lastChar;
  const GlyphInfo* glyphs;      // firstChar .. lastChar
  const std::uint8_t* coverage;

  int height() const { return ascent + descent; }
  // Characters outside the table draw nothing and take no room.
  const GlyphInfo* glyph(char c) const {
    if (c < firstChar || c > lastChar) return nullptr;
    return &glyphs[c - firstChar];
  }
  int stringWidth(std::string_view text) const {
    int width = 0;
    for (char c : text)
      if (const GlyphInfo* g = glyph(c)) width += g->advance;
    return width;
  }
};

extern const EmbeddedFont kFont9px;

inline const EmbeddedFont& fontFor(CFont) { return kFont9px; }

}  // namespace kit
