// CPersistStream's version header and dirty flag on a memory stream.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dshowbase/persist_stream.h"
#include "dshowbase/unknown.h"

namespace {

// {0D6E2B94-71A3-4C58-9F20-B4E7C1853A6D}
constexpr CLSID kPersistClsid = {0x0d6e2b94, 0x71a3, 0x4c58, {0x9f, 0x20, 0xb4, 0xe7, 0xc1, 0x85, 0x3a, 0x6d}};

// Writes four payload bytes and reads back whatever follows the header.
class Persisted : public dshowbase::CUnknown, public dshowbase::CPersistStream {
public:
  // The tests create these objects as local variables, so nothing may release them down to zero:
  // NonDelegatingRelease would then call delete on stack memory.
  explicit Persisted(DWORD version = 0) : CUnknown("Persisted", nullptr), CPersistStream(nullptr, nullptr), softwareVersion(version) {}
  DECLARE_IUNKNOWN
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
    *clsid = kPersistClsid;
    return S_OK;
  }
  HRESULT WriteToStream(IStream* stream) override { return stream->Write("DATA", 4, nullptr); }
  HRESULT ReadFromStream(IStream* stream) override {
    // Counts the calls, so a test can show that a bad header never reaches the object's data.
    ++reads;
    char buffer[16] = {};
    ULONG got = 0;
    stream->Read(buffer, sizeof buffer, &got);
    // Uses the byte count rather than a terminator, so the payload is exactly what remained after
    // the header, up to 16 bytes.
    payload.assign(buffer, got);
    return S_OK;
  }
  // Matches the four bytes that WriteToStream writes.
  int SizeMax() override { return 4; }
  DWORD GetSoftwareVersion() override { return softwareVersion; }

  DWORD softwareVersion;
  int reads = 0;
  std::string payload;
};

class PersistStreamTest : public ::testing::Test {
protected:
  // S_FALSE, meaning COM was already initialised on this thread, also passes and also has to be
  // balanced by CoUninitialize in TearDown.
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  void TearDown() override { CoUninitialize(); }

  // Returns a memory stream positioned at its first byte, ready for Load or Save. The caller must
  // release it, which also frees the memory because of the TRUE argument.
  static IStream* streamHolding(const std::vector<BYTE>& bytes) {
    IStream* stream = nullptr;
    EXPECT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr);
    LARGE_INTEGER start{};
    // Writing moved the position to the end; without the rewind, Load would find nothing to read.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    return stream;
  }

  // Reads the whole stream from the start whatever its position, and leaves it at the end.
  static std::vector<BYTE> contents(IStream* stream) {
    STATSTG stat{};
    // STATFLAG_NONAME skips the stream's name, which would otherwise be allocated and have to be
    // freed here.
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    if (!bytes.empty()) stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    return bytes;
  }

  // UTF-16LE bytes of text (ASCII), with an optional NUL character written as '\0'.
  static std::vector<BYTE> wide(const std::string& text) {
    std::vector<BYTE> bytes;
    for (char c : text) {
      bytes.push_back(static_cast<BYTE>(c));
      bytes.push_back(0);
    }
    return bytes;
  }
};

TEST_F(PersistStreamTest, SaveWritesTheVersionHeaderThenTheObjectsData) {
  struct Case {
    DWORD version;
    const char* header;
  };
  // The version is printed as a signed number, so the largest DWORD appears as -1, and the sign
  // takes one of the eleven columns.
  const Case cases[] = {
      {0, "00000000000 "},
      {7, "00000000007 "},
      {2147483647u, "02147483647 "},
      {static_cast<DWORD>(-1), "-0000000001 "},
  };
  for (const Case& c : cases) {
    Persisted object(c.version);
    IStream* stream = streamHolding({});
    ASSERT_EQ(S_OK, object.Save(stream, TRUE));
    std::vector<BYTE> expected = wide(c.header);
    // Twelve characters of two bytes each. This also guards the table itself against a mistyped
    // header.
    ASSERT_EQ(24u, expected.size());
    // The object's data follows directly as single bytes, not widened like the header, making 28
    // bytes in all.
    expected.insert(expected.end(), {'D', 'A', 'T', 'A'});
    EXPECT_EQ(expected, contents(stream)) << c.header;
    stream->Release();
  }
}

TEST_F(PersistStreamTest, SizeMaxAddsTheHeaderAndSaveSetsTheDirtyFlag) {
  Persisted object;
  ULARGE_INTEGER size{};
  ASSERT_EQ(S_OK, object.GetSizeMax(&size));
  // Four bytes from SizeMax plus the 24 of the header.
  EXPECT_EQ(28u, size.QuadPart);
  EXPECT_EQ(E_POINTER, object.GetSizeMax(nullptr));

  EXPECT_EQ(S_FALSE, object.IsDirty());
  object.SetDirty(TRUE);
  EXPECT_EQ(S_OK, object.IsDirty());
  IStream* stream = streamHolding({});
  ASSERT_EQ(S_OK, object.Save(stream, TRUE));
  EXPECT_EQ(S_FALSE, object.IsDirty());
  // The object was clean before this call, so the check that follows shows that FALSE actively
  // marks it dirty.
  ASSERT_EQ(S_OK, object.Save(stream, FALSE));
  EXPECT_EQ(S_OK, object.IsDirty());
  stream->Release();
  EXPECT_EQ(E_POINTER, object.Save(nullptr, TRUE));
  EXPECT_EQ(E_POINTER, object.Load(nullptr));
}

// The header is digits with an optional leading '-', ended by NUL, space, tab, CR or LF; the
// object reads on from just after that end.
TEST_F(PersistStreamTest, LoadReadsTheVersionThenHandsTheRestToTheObject) {
  struct Case {
    std::string header;  // '\0' stands for the NUL character
    HRESULT expected;
    DWORD version;
  };
  // The cases cover each terminator, both ends of the signed range and misplaced signs. A lone
  // space reads as version 0, since no digit is required, and the twenty nines are refused at the
  // tenth digit, long before the 64-bit value could overflow.
  const Case cases[] = {
      {"00000000000 ", S_OK, 0},
      {"00000000042 ", S_OK, 42},
      {"42", VFW_E_FILE_TOO_SHORT, 0},
      {std::string("42\0", 3), S_OK, 42},
      {"-5\t", S_OK, static_cast<DWORD>(-5)},
      {"12\r", S_OK, 12},
      {"12\n", S_OK, 12},
      {" ", S_OK, 0},
      {"-2147483648 ", S_OK, 0x80000000u},
      {"2147483648 ", VFW_E_INVALID_FILE_FORMAT, 0},
      {"99999999999999999999 ", VFW_E_INVALID_FILE_FORMAT, 0},
      {"12x ", VFW_E_INVALID_FILE_FORMAT, 0},
      {"1-2 ", VFW_E_INVALID_FILE_FORMAT, 0},
      {"+1 ", VFW_E_INVALID_FILE_FORMAT, 0},
      {"", VFW_E_FILE_TOO_SHORT, 0},
      {"0000", VFW_E_FILE_TOO_SHORT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    Persisted object;
    std::vector<BYTE> bytes = wide(c.header);
    // Ordinary bytes after the header show that Load stops right after the terminator: one
    // character too many would remove the first two letters from the payload.
    bytes.insert(bytes.end(), {'R', 'E', 'S', 'T'});
    // A short header must be the last thing in the stream. With the extra bytes, "RE" would be
    // read as one wide character and give VFW_E_INVALID_FILE_FORMAT instead.
    if (c.expected == VFW_E_FILE_TOO_SHORT) bytes = wide(c.header);
    IStream* stream = streamHolding(bytes);
    EXPECT_EQ(c.expected, object.Load(stream));
    if (c.expected == S_OK) {
      EXPECT_EQ(c.version, object.FileVersion());
      // ReadFromStream must run exactly once, after the version has been accepted.
      EXPECT_EQ(1, object.reads);
      EXPECT_EQ("REST", object.payload);
    } else {
      EXPECT_EQ(0, object.reads);
    }
    stream->Release();
  }
}

// A header cut in the middle of a character is short too.
TEST_F(PersistStreamTest, LoadRefusesAStreamCutInsideACharacter) {
  Persisted object;
  std::vector<BYTE> bytes = wide("00000");
  // Five whole characters and one odd byte: the sixth read gets one byte of two, which counts as
  // too short even though the stream was not empty.
  bytes.push_back('0');
  IStream* stream = streamHolding(bytes);
  EXPECT_EQ(VFW_E_FILE_TOO_SHORT, object.Load(stream));
  EXPECT_EQ(0, object.reads);
  stream->Release();
}

TEST_F(PersistStreamTest, SavedStateLoadsBack) {
  Persisted saved(3);
  IStream* stream = streamHolding({});
  ASSERT_EQ(S_OK, saved.Save(stream, TRUE));
  LARGE_INTEGER start{};
  // Save left the position after its 28 bytes, so the stream is rewound before loading.
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  // Its own software version is 0, so the 3 checked below can only have come from the stream.
  Persisted loaded;
  ASSERT_EQ(S_OK, loaded.Load(stream));
  EXPECT_EQ(3u, loaded.FileVersion());
  EXPECT_EQ("DATA", loaded.payload);
  stream->Release();
}

}  // namespace
