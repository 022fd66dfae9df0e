/*
 * Tests the BMP decoder against files built in memory. makeBmp lays out a file from a BmpSpec,
 * taking its colours from expected, and expectPicture compares the decoded image with that same
 * formula. The rejection tests start from a valid file and patch header fields, so one known
 * change accounts for the result. The last test feeds random and damaged input and checks that
 * whatever decodes is consistent.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "kit/bmp_decoder.h"

namespace {

// The defaults describe a valid 3 x 2 picture, so a test sets just the fields it is about.
struct BmpSpec {
  int width = 3;
  int height = 2;
  int bitsPerPixel = 24;
  bool topDown = false;
  bool fileHeader = true;
  std::uint32_t headerSize = 40;
  std::uint32_t compression = 0;
  bool zeroAlpha = false;
};

// Both helpers write the low byte first, the order BMP files use, whatever the machine's own
// order.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Pixel (x, y), y counted from the top: red 10x + 1, green 20y + 2, blue x + y + 3, alpha 40x + 60y + 5.
std::uint32_t expected(int x, int y, bool opaque) {
  // The formula gives neighbouring pixels different colours, so swapped rows, columns or channels
  // show up. Alpha in the default 3 x 2 picture runs from 5 at (0, 0) to 145 at (2, 1), so it is
  // never zero and fits a byte.
  const std::uint32_t a = opaque ? 0xFFu : static_cast<std::uint32_t>(40 * x + 60 * y + 5);
  return (a << 24) | (static_cast<std::uint32_t>(10 * x + 1) << 16) | (static_cast<std::uint32_t>(20 * y + 2) << 8) |
         static_cast<std::uint32_t>(x + y + 3);
}

std::vector<std::uint8_t> makeBmp(const BmpSpec& s) {
  const std::size_t fileHeader = s.fileHeader ? 14 : 0;
  // With a 40-byte header the three colour masks follow it as 12 extra bytes; larger headers
  // contain them.
  const std::size_t masks = (s.compression == 3 && s.headerSize == 40) ? 12 : 0;
  const std::size_t bytesPerPixel = static_cast<std::size_t>(s.bitsPerPixel / 8);
  // Rounds a row up to a multiple of four: 3 pixels at 24 bits take 9 bytes, stored as 12.
  const std::size_t stride = (static_cast<std::size_t>(s.width) * bytesPerPixel + 3) & ~std::size_t{3};
  const std::size_t pixelsAt = fileHeader + s.headerSize + masks;
  std::vector<std::uint8_t> b(pixelsAt + stride * static_cast<std::size_t>(s.height), 0);
  if (s.fileHeader) {
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, static_cast<std::uint32_t>(pixelsAt));
  }
  const std::size_t h = fileHeader;
  put32(b, h, s.headerSize);
  put32(b, h + 4, static_cast<std::uint32_t>(s.width));
  // A negative height marks rows stored from the top down; -2 is written as 0xFFFFFFFE.
  put32(b, h + 8, static_cast<std::uint32_t>(s.topDown ? -s.height : s.height));
  put16(b, h + 12, 1);
  put16(b, h + 14, static_cast<std::uint32_t>(s.bitsPerPixel));
  put32(b, h + 16, s.compression);
  if (s.compression == 3) {
    // Offset 40 suits both layouts: just behind a 40-byte header, or inside a larger one. The
    // alpha mask at 52 needs a header of at least 56 bytes, otherwise it would overwrite pixels.
    put32(b, h + 40, 0x00FF0000u);
    put32(b, h + 44, 0x0000FF00u);
    put32(b, h + 48, 0x000000FFu);
    if (s.headerSize >= 56) put32(b, h + 52, 0xFF000000u);
  }
  for (int y = 0; y < s.height; ++y) {
    // Bottom-up files start with the lowest row, so in a picture 2 high, row 0 goes to file row 1.
    const int fileRow = s.topDown ? y : s.height - 1 - y;
    std::uint8_t* p = b.data() + pixelsAt + static_cast<std::size_t>(fileRow) * stride;
    for (int x = 0; x < s.width; ++x, p += bytesPerPixel) {
      const std::uint32_t c = expected(x, y, false);
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
      if (bytesPerPixel == 4) p[3] = s.zeroAlpha ? 0 : static_cast<std::uint8_t>(c >> 24);
    }
  }
  return b;
}

void expectPicture(const kit::DecodedImage& image, const BmpSpec& s, bool opaque) {
  // The sizes are asserted first because a mismatch would make the pixel reads below run outside
  // the image.
  ASSERT_EQ(image.width, s.width);
  ASSERT_EQ(image.height, s.height);
  ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(s.width * s.height));
  EXPECT_EQ(image.hasAlpha, !opaque);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) EXPECT_EQ(image.at(x, y), expected(x, y, opaque)) << x << "," << y;
}

TEST(BmpDecoder, DecodesBothFormsDepthsAndRowOrders) {
  for (bool fileHeader : {true, false})
    for (int bits : {24, 32})
      for (bool topDown : {false, true}) {
        BmpSpec s;
        s.fileHeader = fileHeader;
        s.bitsPerPixel = bits;
        s.topDown = topDown;
        SCOPED_TRACE(::testing::Message() << "header " << fileHeader << " bits " << bits << " topDown " << topDown);
        // 24-bit files store no alpha, so their pixels are expected with alpha 255 and hasAlpha
        // false.
        expectPicture(kit::decodeBmp(makeBmp(s)), s, bits == 24);
      }
}

TEST(BmpDecoder, ThirtyTwoBitsWithZeroAlphaAreOpaque) {
  BmpSpec s;
  s.bitsPerPixel = 32;
  s.zeroAlpha = true;
  // The file's alpha bytes are all 0, yet the picture must come out with alpha 255, not invisible.
  expectPicture(kit::decodeBmp(makeBmp(s)), s, true);
}

TEST(BmpDecoder, AcceptsStandardBitFieldsInEveryHeaderSize) {
  for (std::uint32_t headerSize : {40u, 56u, 108u, 124u})
    for (bool fileHeader : {true, false}) {
      BmpSpec s;
      s.bitsPerPixel = 32;
      s.compression = 3;
      s.headerSize = headerSize;
      s.fileHeader = fileHeader;
      SCOPED_TRACE(::testing::Message() << "header size " << headerSize << " file header " << fileHeader);
      expectPicture(kit::decodeBmp(makeBmp(s)), s, false);
    }
}

TEST(BmpDecoder, BareResourceSkipsItsColourTable) {
  BmpSpec s;
  s.fileHeader = false;
  std::vector<std::uint8_t> b = makeBmp(s);
  // A resource compiler may keep a (useless) colour table between header and pixels.
  put32(b, 32, 2);
  // Two colours of 4 bytes each make the 8 bytes inserted behind the 40-byte header. The filler
  // 0xEE would show up in the picture if the decoder took the table for pixels.
  b.insert(b.begin() + 40, 8, 0xEE);
  expectPicture(kit::decodeBmp(b), s, true);
}

TEST(BmpDecoder, EveryTruncationGivesAnEmptyImage) {
  for (bool fileHeader : {true, false}) {
    BmpSpec s;
    s.fileHeader = fileHeader;
    const std::vector<std::uint8_t> whole = makeBmp(s);
    // Tries each shorter length from 0 up; the complete file is 78 bytes with its file header and
    // 64 without.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      const kit::DecodedImage image = kit::decodeBmp(std::span(whole.data(), n));
      EXPECT_TRUE(image.empty() && image.pixels.empty()) << "length " << n;
    }
  }
}

TEST(BmpDecoder, RejectsBadHeaders) {
  struct Case {
    const char* name;
    std::size_t at;  // offset in the file with its 14-byte header
    std::uint32_t value;
    int size;  // bytes written
  };
  // Offsets count from the file's start, so the width, 4 bytes into the header, is at 14 + 4 = 18.
  // 0xFFFFFFFD is -3 as a signed number, and 0x80000000 has no positive counterpart in 32 bits.
  // The valid pixel offset is 54, so 20 points into the header.
  const Case cases[] = {
      {"zero width", 18, 0, 4},
      {"negative width", 18, 0xFFFFFFFDu, 4},
      {"zero height", 22, 0, 4},
      {"most negative height", 22, 0x80000000u, 4},
      {"huge width", 18, 0x7FFFFFFFu, 4},
      {"huge height", 22, 0x7FFFFFFFu, 4},
      {"huge top-down height", 22, 0x80000001u, 4},
      {"no planes", 26, 0, 2},
      {"16 bits", 28, 16, 2},
      {"8 bits", 28, 8, 2},
      {"run-length compressed", 30, 1, 4},
      {"bit fields at 24 bits", 30, 3, 4},
      {"core header", 14, 12, 4},
      {"unknown header size", 14, 41, 4},
      {"header larger than the file", 14, 124, 4},
      {"pixels past the end", 10, 0x10000, 4},
      {"pixels inside the header", 10, 20, 4},
      {"pixels far past the end", 10, 0xFFFFFFF0u, 4},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = makeBmp(BmpSpec{});
    if (c.size == 2) put16(b, c.at, c.value);
    else put32(b, c.at, c.value);
    EXPECT_TRUE(kit::decodeBmp(b).empty()) << c.name;
  }
}

TEST(BmpDecoder, RejectsOtherColourMasks) {
  BmpSpec s;
  s.bitsPerPixel = 32;
  s.compression = 3;
  std::vector<std::uint8_t> b = makeBmp(s);
  put32(b, 14 + 40, 0x000000FFu);  // red and blue swapped
  put32(b, 14 + 48, 0x00FF0000u);
  EXPECT_TRUE(kit::decodeBmp(b).empty());
}

TEST(BmpDecoder, BareResourceWithAbsurdColourCountIsRejected) {
  BmpSpec s;
  s.fileHeader = false;
  std::vector<std::uint8_t> b = makeBmp(s);
  // At 4 bytes a colour this table would take exactly 2^32 bytes, which wraps to 0 in 32-bit
  // arithmetic and would look like no table.
  put32(b, 32, 0x40000000u);
  EXPECT_TRUE(kit::decodeBmp(b).empty());
}

// Random garbage and random damage to a valid file: never a crash, and whatever decodes
// is a consistent picture no larger than the input could hold.
TEST(BmpDecoder, SurvivesGarbageAndDamage) {
  // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
  std::mt19937 random(1234);
  auto check = [](const std::vector<std::uint8_t>& input) {
    const kit::DecodedImage image = kit::decodeBmp(input);
    if (image.empty()) {
      EXPECT_TRUE(image.pixels.empty());
      return;
    }
    EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    // The smallest accepted pixel takes 3 bytes, so a larger picture would claim data the input
    // does not have.
    EXPECT_LE(image.pixels.size() * 3, input.size());
  };
  for (int i = 0; i < 3000; ++i) {
    std::vector<std::uint8_t> garbage(random() % 200);
    for (auto& byte : garbage) byte = static_cast<std::uint8_t>(random());
    // Every second input gets the file signature, provided it has room, so that both the file form
    // and the bare form are tried.
    if (i % 2 == 0 && garbage.size() >= 2) {
      garbage[0] = 'B';
      garbage[1] = 'M';
    }
    check(garbage);
  }
  for (bool fileHeader : {true, false}) {
    BmpSpec s;
    s.fileHeader = fileHeader;
    s.bitsPerPixel = 32;
    const std::vector<std::uint8_t> valid = makeBmp(s);
    for (int i = 0; i < 3000; ++i) {
      std::vector<std::uint8_t> damaged = valid;
      const int hits = 1 + static_cast<int>(random() % 4);
      // 60 stays below both file sizes, 78 and 64 bytes, so the index is valid and most hits land
      // in the headers.
      for (int k = 0; k < hits; ++k) damaged[random() % 60] = static_cast<std::uint8_t>(random());
      if (random() % 3 == 0) damaged.resize(random() % damaged.size());
      check(damaged);
    }
  }
}

}  // namespace
