// The saved state's bytes, field by field, as the equaliser's bank produces them.
#include <gtest/gtest.h>

#include <cstring>

#include "fake_plugin.h"
#include "persist_header.h"
#include "state_bytes.h"
#include "state_writer.h"

// Pins the saved state's byte layout by encoding known plug-in contents and reading the fields
// back at fixed offsets, then checks the version header's writer and reader. The offsets are
// spelled out as numbers, so a changed layout fails here even if the state writer and reader still
// agree with each other. Expected program values repeat the formula the in-memory plug-in was
// filled with.
TEST(StateLayout, EqualiserProgramFormFieldByField) {
  FakePlugin plugin(64, 37);
  plugin.current = 17;
  SavedState state = collectState(plugin);
  std::vector<uint8_t> bytes = encodeState(state);

  // 24 header bytes + 28 fixed bytes + 64 programs of 64 + 4 x 37 bytes.
  EXPECT_EQ(kVersionHeaderBytes + bytes.size(), 13620u);
  EXPECT_EQ(stateSizeMaxForPrograms(64, 37), 13596u);
  EXPECT_EQ(stateSizeMax(state), bytes.size());

  EXPECT_EQ(wordAt(bytes, 0), 13596u);  // totalSize
  EXPECT_EQ(wordAt(bytes, 4), 0u);      // isChunk
  EXPECT_EQ(wordAt(bytes, 8), 64u);     // numPrograms
  EXPECT_EQ(wordAt(bytes, 12), 37u);    // numParams
  for (size_t p = 0; p < 64; ++p) {
    // A record is 64 name bytes plus 37 four-byte values, 212 in all, after four leading words.
    // Program 63 therefore starts at 16 + 63 x 212 = 13372.
    size_t at = 16 + p * 212;
    std::string name = "Program " + std::to_string(p);
    // The extra byte takes in the terminating NUL.
    EXPECT_EQ(std::memcmp(&bytes[at], name.c_str(), name.size() + 1), 0) << p;
    for (size_t k = name.size(); k < 64; ++k) EXPECT_EQ(bytes[at + k], 0) << p << " " << k;
    for (size_t i = 0; i < 37; ++i) EXPECT_EQ(floatAt(bytes, at + 64 + 4 * i), float(p * 100 + i) / 8192.0f);
  }
  // 16 + 13568 = 13584; three words follow and end at 13596.
  size_t trailer = 16 + 64 * 212;
  EXPECT_EQ(wordAt(bytes, trailer), 17u);     // currentProgram
  EXPECT_EQ(wordAt(bytes, trailer + 4), 0u);  // reserved
  EXPECT_EQ(wordAt(bytes, trailer + 8), 0u);
  EXPECT_EQ(trailer + 12, bytes.size());
  // Saving walked every program and selected the current one again.
  EXPECT_EQ(plugin.current, 17);
}

TEST(StateLayout, ChunkForm) {
  FakePlugin plugin(64, 37);
  plugin.chunks = true;
  plugin.chunk = {1, 2, 3, 4, 5};
  plugin.current = 3;
  std::vector<uint8_t> bytes = encodeState(collectState(plugin));

  // Twelve bytes go before the chunk and twelve after it. The trailer starts at 12 + 5 = 17, with
  // no padding to a word boundary.
  ASSERT_EQ(bytes.size(), 5u + 24u);
  EXPECT_EQ(stateSizeMaxForChunk(5), 29u);
  EXPECT_EQ(wordAt(bytes, 0), 29u);
  EXPECT_EQ(wordAt(bytes, 4), 1u);
  EXPECT_EQ(wordAt(bytes, 8), 5u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 17), plugin.chunk);
  EXPECT_EQ(wordAt(bytes, 17), 3u);
  EXPECT_EQ(wordAt(bytes, 21), 0u);
  EXPECT_EQ(wordAt(bytes, 25), 0u);
}

TEST(VersionHeader, WritesElevenDigitsAndASpaceInUtf16) {
  uint8_t header[kVersionHeaderBytes];
  writeVersionHeader(0, header);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(header[2 * i], '0');
    EXPECT_EQ(header[2 * i + 1], 0);
  }
  EXPECT_EQ(header[22], ' ');
  EXPECT_EQ(header[23], 0);
}

TEST(VersionHeader, ReadsTheNumberOrRefuses) {
  struct Case {
    const char* text;  // up to 12 characters, widened to UTF-16
    bool valid;
    int32_t version;
  };
  const Case cases[] = {
      {"00000000000 ", true, 0},      {"00000000042 ", true, 42},  {"-0000000007 ", true, -7},
      {"12\t", true, 12},             {"12\r", true, 12},          {"12\n", true, 12},
      {"5", true, 5},  // the NUL after it ends the number
      {"00000000000x", false, 0},     {"000000000000", false, 0},  {" 1", false, 0},
      {"-", false, 0},                {"1-2 ", false, 0},          {"99999999999 ", false, 0},
      {"02147483647 ", true, INT32_MAX}, {"-2147483648 ", true, INT32_MIN},
  };
  for (const Case& c : cases) {
    // Zeroing makes the high bytes 0 and puts a NUL after texts shorter than 12 characters.
    uint8_t header[kVersionHeaderBytes] = {};
    for (size_t i = 0; c.text[i] != '\0'; ++i) header[2 * i] = static_cast<uint8_t>(c.text[i]);
    // No case expects 123, so a reader that accepts a text without storing its number fails.
    int32_t version = 123;
    EXPECT_EQ(readVersionHeader(header, version), c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(version, c.version) << c.text;
    }
  }
  // A character outside 8 bits is not a digit even when its low byte is one.
  uint8_t header[kVersionHeaderBytes] = {};
  writeVersionHeader(0, header);
  // The first unit becomes 0x0130, whose low byte is still '0'.
  header[1] = 1;
  int32_t version = 0;
  EXPECT_FALSE(readVersionHeader(header, version));
}
