// The program and bank records byte by byte, read back, and refused with the users' texts.
#include <gtest/gtest.h>

#include <cstring>

#include "big_endian.h"
#include "fx_record.h"

namespace {

// The same four characters appear as "OVLD" at offset 16 of an encoded record, so a wrong byte
// order shows at once in the text comparison.
constexpr int32_t kOvld = 0x4F564C44;  // 'O' 'V' 'L' 'D'
constexpr int kParams = 37;
constexpr int kPrograms = 64;
// The shape decides how a body is read: with false here the reader expects parameter values, with
// true a sized chunk. The 37 is also the most values a program record may keep.
const fx::PluginShape kEqualiser{kOvld, false, kParams};

// Values are (seed + i) % 13 / 12, so they stay within 0 to 1 and neighbours differ. With seed 3,
// parameter 0 is 3/12 = 0.25, parameter 9 is 1.0 and parameter 10 starts again at 0. Passing 0
// parameters leaves the list empty, as the chunk tests want it.
fx::ProgramRecord makeProgram(const char* name, int seed, int parameters = kParams) {
  fx::ProgramRecord record;
  record.pluginId = kOvld;
  record.parameterCount = parameters;
  // strncpy fills the rest of the field with zeros after a short name and writes no terminator
  // after one that fills it.
  std::strncpy(record.name, name, fx::kProgramNameSize);
  for (int i = 0; i < parameters; ++i) record.parameters.push_back(static_cast<float>((seed + i) % 13) / 12.0f);
  return record;
}

// Each program takes its own index as seed, so a record read from the wrong place shows up. Values
// repeat every 13 programs: programs 0 and 13 differ only in name. programCount is not assigned
// here, yet the bank test expects 64 at offset 24.
fx::BankRecord makeBank() {
  fx::BankRecord bank;
  bank.pluginId = kOvld;
  for (int p = 0; p < kPrograms; ++p) bank.programs.push_back(makeProgram(("Program " + std::to_string(p)).c_str(), p));
  return bank;
}

// size must not exceed bytes.size(), since the end iterator is computed without a check.
std::vector<uint8_t> prefix(const std::vector<uint8_t>& bytes, std::size_t size) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)};
}

// Every call starts a new source at byte 0, and bytes left over after the record go unnoticed. A
// test that cares about the position afterwards needs its own source.
fx::FileError readProgramBytes(const std::vector<uint8_t>& bytes, const fx::PluginShape& shape, fx::ProgramRecord& record) {
  fx::MemorySource source(bytes.data(), bytes.size());
  return fx::readProgram(source, shape, record);
}

// The bank counterpart of readProgramBytes, with the same fresh start and the same silence about
// leftover bytes.
fx::FileError readBankBytes(const std::vector<uint8_t>& bytes, const fx::PluginShape& shape, fx::BankRecord& record) {
  fx::MemorySource source(bytes.data(), bytes.size());
  return fx::readBank(source, shape, record);
}

// A record is a 56-byte header followed by 4 bytes per parameter: 56 + 37 * 4 = 204.
TEST(ProgramRecord, EqualiserPresetIs204BytesFieldByField) {
  const fx::ProgramRecord record = makeProgram("Warm master", 3);
  const auto bytes = fx::encodeProgram(record);
  ASSERT_EQ(bytes.size(), 204u);
  EXPECT_EQ(ascii(bytes, 0, 4), "CcnK");
  // The size field leaves out the magic and itself, 8 bytes together: 204 - 8 = 196.
  EXPECT_EQ(beI32(bytes, 4), 196);
  EXPECT_EQ(ascii(bytes, 8, 4), "FxCk");
  EXPECT_EQ(beI32(bytes, 12), 1);
  EXPECT_EQ(ascii(bytes, 16, 4), "OVLD");
  EXPECT_EQ(beI32(bytes, 20), 1);
  EXPECT_EQ(beI32(bytes, 24), kParams);
  // The name takes 11 of the 28 bytes and the other 17 must be zero, so no stray memory gets into
  // a file.
  EXPECT_EQ(ascii(bytes, 28, 28), std::string("Warm master") + std::string(17, '\0'));
  // Exact comparison of floats is right here, because the bits are stored and not recalculated.
  // The last value lies at 56 + 4 * 36 = 200.
  for (int i = 0; i < kParams; ++i) EXPECT_EQ(beFloat(bytes, 56 + 4 * static_cast<std::size_t>(i)), record.parameters[static_cast<std::size_t>(i)]) << i;
}

// The file field holds 28 characters and needs no zero at its end, so the reader has to supply the
// terminator itself. Otherwise the string comparison would run past the name.
TEST(ProgramRecord, LongNameFillsTheFieldWithoutTerminatorAndReadsBackTerminated) {
  const auto bytes = fx::encodeProgram(makeProgram("A name of thirty-two characters", 0));
  EXPECT_EQ(ascii(bytes, 28, 28), "A name of thirty-two charact");
  fx::ProgramRecord read;
  ASSERT_EQ(readProgramBytes(bytes, kEqualiser, read), fx::FileError::none);
  EXPECT_STREQ(read.name, "A name of thirty-two charact");
}

TEST(ProgramRecord, ChunkFormFieldByField) {
  fx::ProgramRecord record = makeProgram("Chunky", 0, 0);
  record.chunkForm = true;
  // In chunk form the header still declares the plug-in's 37 parameters, although the record holds
  // no parameter values. The count therefore says nothing about the length of the body.
  record.parameterCount = kParams;
  record.chunk = {9, 8, 7, 6, 5};
  const auto bytes = fx::encodeProgram(record);
  // The chunk's own size takes 4 bytes at offset 56 and its data starts at 60, which gives 60 + 5
  // = 65 bytes and a size field of 65 - 8 = 57.
  ASSERT_EQ(bytes.size(), 60u + 5u);
  EXPECT_EQ(beI32(bytes, 4), 52 + 5);
  EXPECT_EQ(ascii(bytes, 8, 4), "FPCh");
  EXPECT_EQ(beI32(bytes, 24), kParams);
  EXPECT_EQ(beI32(bytes, 56), 5);
  EXPECT_EQ(prefix(std::vector<uint8_t>(bytes.begin() + 60, bytes.end()), 5), record.chunk);
}

// The bank header is 156 bytes and each program follows as a complete 204-byte record: 156 + 64 *
// 204 = 13212, with 13212 - 8 = 13204 in the size field.
TEST(BankRecord, EqualiserBankIs13212BytesFieldByField) {
  const fx::BankRecord bank = makeBank();
  const auto bytes = fx::encodeBank(bank);
  ASSERT_EQ(bytes.size(), 13212u);
  EXPECT_EQ(ascii(bytes, 0, 4), "CcnK");
  EXPECT_EQ(beI32(bytes, 4), 13204);
  EXPECT_EQ(ascii(bytes, 8, 4), "FxBk");
  EXPECT_EQ(beI32(bytes, 12), 1);
  EXPECT_EQ(ascii(bytes, 16, 4), "OVLD");
  EXPECT_EQ(beI32(bytes, 20), 1);
  EXPECT_EQ(beI32(bytes, 24), kPrograms);
  EXPECT_EQ(ascii(bytes, 28, 128), std::string(128, '\0'));
  for (std::size_t p = 0; p < kPrograms; ++p) {
    // Record p starts at 156 + 204p; the last one, p = 63, starts at 13008 and ends exactly at
    // 13212.
    const std::size_t at = 156 + p * 204;
    EXPECT_EQ(ascii(bytes, at, 4), "CcnK") << p;
    EXPECT_EQ(beI32(bytes, at + 4), 196) << p;
    EXPECT_EQ(ascii(bytes, at + 8, 4), "FxCk") << p;
    // c_str() ends the comparison at the first padding zero; the whole 28-byte string would never
    // equal the short name.
    EXPECT_EQ(ascii(bytes, at + 28, 28).c_str(), "Program " + std::to_string(p)) << p;
    // Parameter 36 is the last value of its record, so a value missing or added anywhere before it
    // would be noticed.
    EXPECT_EQ(beFloat(bytes, at + 56 + 4 * 36), bank.programs[p].parameters[36]) << p;
  }
}

TEST(BankRecord, ChunkFormFieldByField) {
  fx::BankRecord bank;
  bank.pluginId = kOvld;
  // With no program records to count, the number for the header has to be set by hand.
  bank.programCount = kPrograms;
  bank.chunkForm = true;
  bank.chunk = {1, 2, 3};
  const auto bytes = fx::encodeBank(bank);
  // 156 bytes of header, 4 of chunk size and 3 of data make 163, and 163 - 8 = 155 goes into the
  // size field.
  ASSERT_EQ(bytes.size(), 163u);
  EXPECT_EQ(beI32(bytes, 4), 152 + 3);
  // This is the same format magic that the parameter bank carries, so it cannot tell the two bank
  // forms apart. The reader has to go by the PluginShape.
  EXPECT_EQ(ascii(bytes, 8, 4), "FxBk");
  EXPECT_EQ(beI32(bytes, 24), kPrograms);
  EXPECT_EQ(beI32(bytes, 156), 3);
  EXPECT_EQ(bytes[160], 1);
  EXPECT_EQ(bytes[162], 3);
}

TEST(Records, RoundTripInBothForms) {
  const fx::ProgramRecord program = makeProgram("Round trip", 5);
  fx::ProgramRecord readProgram;
  ASSERT_EQ(readProgramBytes(fx::encodeProgram(program), kEqualiser, readProgram), fx::FileError::none);
  EXPECT_STREQ(readProgram.name, "Round trip");
  EXPECT_EQ(readProgram.parameters, program.parameters);

  // The copy keeps its 37 parameter values beside the chunk. chunkForm alone decides which of the
  // two is written.
  fx::ProgramRecord chunkProgram = program;
  chunkProgram.chunkForm = true;
  chunkProgram.chunk = {0, 255, 17, 42};
  const fx::PluginShape chunky{kOvld, true, kParams};
  fx::ProgramRecord readChunkProgram;
  ASSERT_EQ(readProgramBytes(fx::encodeProgram(chunkProgram), chunky, readChunkProgram), fx::FileError::none);
  EXPECT_TRUE(readChunkProgram.chunkForm);
  EXPECT_EQ(readChunkProgram.chunk, chunkProgram.chunk);

  const fx::BankRecord bank = makeBank();
  fx::BankRecord readBank;
  ASSERT_EQ(readBankBytes(fx::encodeBank(bank), kEqualiser, readBank), fx::FileError::none);
  ASSERT_EQ(readBank.programs.size(), bank.programs.size());
  for (std::size_t p = 0; p < bank.programs.size(); ++p) {
    EXPECT_STREQ(readBank.programs[p].name, bank.programs[p].name);
    EXPECT_EQ(readBank.programs[p].parameters, bank.programs[p].parameters);
  }
  // Encoding the bank again also covers the header fields that are not compared one by one above.
  EXPECT_EQ(fx::encodeBank(readBank), fx::encodeBank(bank));

  fx::BankRecord chunkBank;
  chunkBank.pluginId = kOvld;
  chunkBank.programCount = 3;
  chunkBank.chunkForm = true;
  chunkBank.chunk.assign(1000, 0x5A);
  fx::BankRecord readChunkBank;
  ASSERT_EQ(readBankBytes(fx::encodeBank(chunkBank), chunky, readChunkBank), fx::FileError::none);
  EXPECT_EQ(readChunkBank.chunk, chunkBank.chunk);
}

TEST(ProgramRecord, BodyFollowsThePluginNotTheFormatMagic) {
  // "FPCh" with parameters after the header, as a plug-in without chunks reads it.
  auto bytes = fx::encodeProgram(makeProgram("Tagged", 1));
  // Offset 8 holds the format magic; everything else remains a parameter record. The shape says no
  // chunks, so the result must report chunkForm as false and hold all the values.
  std::memcpy(bytes.data() + 8, "FPCh", 4);
  fx::ProgramRecord record;
  ASSERT_EQ(readProgramBytes(bytes, kEqualiser, record), fx::FileError::none);
  EXPECT_FALSE(record.chunkForm);
  EXPECT_EQ(record.parameters, makeProgram("Tagged", 1).parameters);
}

// The wide record is 56 + 40 * 4 = 216 bytes long. A reader that stopped after 37 values would
// stand at 204 and take parameter bytes for the next record's magic.
TEST(ProgramRecord, ValuesBeyondThePluginsParametersAreReadAndDropped) {
  // A record of 40 values followed by a second record: the extra values are skipped, not kept.
  auto bytes = fx::encodeProgram(makeProgram("Wide", 2, 40));
  const auto second = fx::encodeProgram(makeProgram("Next", 4));
  bytes.insert(bytes.end(), second.begin(), second.end());
  fx::MemorySource source(bytes.data(), bytes.size());
  fx::ProgramRecord record;
  ASSERT_EQ(fx::readProgram(source, kEqualiser, record), fx::FileError::none);
  EXPECT_EQ(record.parameters.size(), static_cast<std::size_t>(kParams));
  // parameterCount keeps the number declared in the file, while the list holds only what the
  // plug-in can take. Code that loops over the values must use the list's size.
  EXPECT_EQ(record.parameterCount, 40);
  ASSERT_EQ(fx::readProgram(source, kEqualiser, record), fx::FileError::none);
  EXPECT_STREQ(record.name, "Next");
  EXPECT_EQ(source.remaining(), 0u);
}

TEST(Records, RefusedFilesGiveTheUsersTexts) {
  const auto program = fx::encodeProgram(makeProgram("P", 0));
  const auto bank = fx::encodeBank(makeBank());
  // The vector is taken by value, so each case changes its own copy. text must supply at least 4
  // bytes, and the terminator is not copied.
  auto withBytes = [](std::vector<uint8_t> bytes, std::size_t offset, const char* text) {
    std::memcpy(bytes.data() + offset, text, 4);
    return bytes;
  };
  struct Case {
    const char* name;
    bool isBank;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // The lower-case "ccnk" shows that the magic is compared exactly. Records inside a bank are
  // checked too and bring the preset texts with them: the third one's plug-in id is at 156 + 408 +
  // 16 = 580. For the preset given to the bank reader, offset 156 holds parameter 25, which is 1.0
  // and no magic. Only 48 bytes are left there, so the magic must be judged before a full header
  // is asked for.
  const Case cases[] = {
      {"preset without CcnK", false, withBytes(program, 0, "RIFF"),
       "The effect file you tried to load is not a valid VST Preset file (#1)."},
      {"preset with a bank's format magic", false, withBytes(program, 8, "FxBk"),
       "The effect file you tried to load is not a valid VST Preset file (#2)."},
      {"preset of another plug-in", false, withBytes(program, 16, "LtGn"),
       "The effect file you tried to load is not for this plug-in."},
      {"bank without CcnK", true, withBytes(bank, 0, "ccnk"), "The effect file you tried to load is not a valid VST Bank file."},
      {"bank of another plug-in", true, withBytes(bank, 16, "LtGn"),
       "The effect file you tried to load is not for this plug-in."},
      {"bank whose third record is of another plug-in", true, withBytes(bank, 156 + 2 * 204 + 16, "LtGn"),
       "The effect file you tried to load is not for this plug-in."},
      {"bank whose first record is no preset", true, withBytes(bank, 156, "XXXX"),
       "The effect file you tried to load is not a valid VST Preset file (#1)."},
      // Its 37 parameters read as 37 programs, the first of them made of parameter values.
      {"preset given to the bank reader", true, program,
       "The effect file you tried to load is not a valid VST Preset file (#1)."},
  };
  for (const Case& c : cases) {
    fx::FileError error;
    if (c.isBank) {
      fx::BankRecord record;
      error = readBankBytes(c.bytes, kEqualiser, record);
    } else {
      fx::ProgramRecord record;
      error = readProgramBytes(c.bytes, kEqualiser, record);
    }
    EXPECT_STREQ(fx::errorMessage(error), c.message) << c.name;
  }
}

// Sizes run from 0 to one byte short of the whole file. Even an empty file or half a magic must
// count as ending early, not as a wrong format.
TEST(Records, EveryCutFileEndsEarly) {
  const auto program = fx::encodeProgram(makeProgram("P", 0));
  for (std::size_t size = 0; size < program.size(); ++size) {
    fx::ProgramRecord record;
    EXPECT_EQ(readProgramBytes(prefix(program, size), kEqualiser, record), fx::FileError::endsEarly) << size;
  }
  const auto bank = fx::encodeBank(makeBank());
  for (std::size_t size = 0; size < bank.size(); ++size) {
    fx::BankRecord record;
    // ASSERT stops at the first wrong size of the 13212, while EXPECT in the program loop goes on
    // through all of them.
    ASSERT_EQ(readBankBytes(prefix(bank, size), kEqualiser, record), fx::FileError::endsEarly) << size;
  }
}

TEST(Records, CountsAndChunkSizesFromTheFileAreCheckedAgainstWhatIsLeft) {
  const fx::PluginShape chunky{kOvld, true, kParams};
  fx::ProgramRecord chunkProgram = makeProgram("C", 0, 0);
  chunkProgram.chunkForm = true;
  chunkProgram.chunk = {1, 2, 3, 4};
  const auto chunkBytes = fx::encodeProgram(chunkProgram);
  fx::BankRecord chunkBankRecord;
  chunkBankRecord.pluginId = kOvld;
  chunkBankRecord.chunkForm = true;
  chunkBankRecord.chunk = {1, 2, 3, 4};
  const auto chunkBank = fx::encodeBank(chunkBankRecord);
  const auto program = fx::encodeProgram(makeProgram("P", 0));
  const auto bank = fx::encodeBank(makeBank());
  // Overwrites one 32-bit field in a copy and leaves the rest alone, so the size field at offset 4
  // no longer matches the changed count.
  auto withValue = [](std::vector<uint8_t> bytes, std::size_t offset, uint32_t value) {
    putBe(bytes, offset, value);
    return bytes;
  };
  struct Case {
    const char* name;
    bool isBank;
    fx::PluginShape shape;
    std::vector<uint8_t> bytes;
    fx::FileError error;
  };
  // The chunk program is 60 + 4 = 64 bytes, so a declared size of 5 is one too many. 2^30
  // parameters need 2^32 bytes, which wraps to 0 in 32 bits and would seem to fit. The
  // zero-parameter file is cut to its 56-byte header while offset 4 still says 196, so the reader
  // must not insist on that size.
  const Case cases[] = {
      {"program chunk of 2 GB in a 64-byte file", false, chunky, withValue(chunkBytes, 56, 0x7FFFFFF0u), fx::FileError::endsEarly},
      {"program chunk one byte longer than the file", false, chunky, withValue(chunkBytes, 56, 5), fx::FileError::endsEarly},
      {"negative program chunk size", false, chunky, withValue(chunkBytes, 56, 0xFFFFFFFFu), fx::FileError::negativeCount},
      {"bank chunk of 2 GB", true, chunky, withValue(chunkBank, 156, 0x7FFFFFFFu), fx::FileError::endsEarly},
      {"negative bank chunk size", true, chunky, withValue(chunkBank, 156, 0x80000000u), fx::FileError::negativeCount},
      {"2^31 - 1 parameters", false, kEqualiser, withValue(program, 24, 0x7FFFFFFFu), fx::FileError::endsEarly},
      {"2^30 parameters (4 x count wraps 32 bits)", false, kEqualiser, withValue(program, 24, 0x40000000u), fx::FileError::endsEarly},
      {"negative parameter count", false, kEqualiser, withValue(program, 24, 0xFFFFFFFFu), fx::FileError::negativeCount},
      {"negative program count", true, kEqualiser, withValue(bank, 24, 0x80000000u), fx::FileError::negativeCount},
      {"negative program count in a chunk bank, where it is not used", true, chunky, withValue(chunkBank, 24, 0x80000000u),
       fx::FileError::none},
      {"bank declaring 2^31 - 1 programs", true, kEqualiser, withValue(bank, 24, 0x7FFFFFFFu), fx::FileError::endsEarly},
      {"zero parameters", false, kEqualiser, prefix(withValue(program, 24, 0), 56), fx::FileError::none},
  };
  for (const Case& c : cases) {
    fx::FileError error;
    if (c.isBank) {
      fx::BankRecord record;
      error = readBankBytes(c.bytes, c.shape, record);
    } else {
      fx::ProgramRecord record;
      error = readProgramBytes(c.bytes, c.shape, record);
      // Only the zero-parameter case reaches this as a program without error; its list must stay
      // empty and not be filled up to 37.
      if (error == fx::FileError::none) {
        EXPECT_TRUE(record.parameters.empty()) << c.name;
      }
    }
    EXPECT_EQ(error, c.error) << c.name;
  }
}

}  // namespace
