// The base pins against Wine's own filters: a file source and WAVE parser feeding the test
// sink, and the test source feeding the null renderer.
#include <windows.h>
#include <control.h>
#include <evcode.h>
#include <strmif.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graph_fixture.h"

namespace testfilters {
namespace {

// {D51BD5A1-7548-11CF-A520-0080C77EF58A}
constexpr CLSID kWaveParserClsid = {0xd51bd5a1, 0x7548, 0x11cf, {0xa5, 0x20, 0x00, 0x80, 0xc7, 0x7e, 0xf5, 0x8a}};
// {C1F400A4-3F08-11D3-9F0B-006008039E37}
constexpr CLSID kNullRendererClsid = {0xc1f400a4, 0x3f08, 0x11d3, {0x9f, 0x0b, 0x00, 0x60, 0x08, 0x03, 0x9e, 0x37}};

// Writes the lowest byte first: 44100, which is 0xAC44, becomes 44 AC in two bytes and 44 AC 00 00
// in four. bytes must not exceed 4, since a shift by 32 or more is undefined for this type.
void putLittleEndian(std::vector<BYTE>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// A 16-bit stereo WAVE file of the given payload.
std::vector<BYTE> waveFile(const std::vector<BYTE>& payload) {
  std::vector<BYTE> file;
  // Copies exactly four characters without the terminator, which is why the format tag needs its
  // trailing space.
  auto tag = [&](const char* text) { file.insert(file.end(), text, text + 4); };
  tag("RIFF");
  // The size leaves out the first 8 bytes of the file. The 36 are 4 for the WAVE tag, 24 for the
  // format chunk with its header and 8 for the data header, so a payload of 40,000 gives 40,036.
  putLittleEndian(file, static_cast<uint32_t>(36 + payload.size()), 4);
  tag("WAVE");
  tag("fmt ");
  putLittleEndian(file, 16, 4);
  putLittleEndian(file, WAVE_FORMAT_PCM, 2);
  putLittleEndian(file, 2, 2);
  putLittleEndian(file, 44100, 4);
  // Bytes per second: 44,100 frames of 4 bytes, two channels with 2 bytes each. The block size
  // written next is the same 4.
  putLittleEndian(file, 44100 * 4, 4);
  putLittleEndian(file, 4, 2);
  putLittleEndian(file, 16, 2);
  tag("data");
  // No padding is written after the data, so the payload should have an even length, as RIFF
  // chunks are aligned to two bytes.
  putLittleEndian(file, static_cast<uint32_t>(payload.size()), 4);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

// One end of each graph is a Wine filter, so these tests do not use addFilters or connect, which
// need both test filters. They create the source or the sink alone, and the teardown skips the one
// that stays null.
class WineFiltersTest : public GraphTest {
protected:
  void TearDown() override {
    // The graph goes first, because its file source may still hold the file open and the deletion
    // would then fail. The path is empty in a test that wrote no file.
    GraphTest::TearDown();
    if (!wavePath.empty()) DeleteFileW(wavePath.c_str());
  }

  // The returned pointer is borrowed and valid while the filter is in the graph. It is null when
  // creation fails, so callers assert on it before use.
  IBaseFilter* addWineFilter(const CLSID& clsid, const wchar_t* name) {
    IBaseFilter* filter = nullptr;
    EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                     reinterpret_cast<void**>(&filter)));
    if (filter) {
      EXPECT_EQ(S_OK, graph->AddFilter(filter, name));
      filter->Release();  // the graph holds it
    }
    return filter;
  }

  // Returns null when no pin has the wanted direction. The result carries no reference of its own,
  // so it must not be released or kept longer than the filter.
  static IPin* firstPin(IBaseFilter* filter, PIN_DIRECTION wanted) {
    Ref<IEnumPins> pins;
    if (FAILED(filter->EnumPins(pins.out()))) return nullptr;
    for (;;) {
      IPin* pin = nullptr;
      if (pins->Next(1, &pin, nullptr) != S_OK) return nullptr;
      PIN_DIRECTION direction;
      pin->QueryDirection(&direction);
      pin->Release();  // the filter holds it
      if (direction == wanted) return pin;
    }
  }

  // Does not start the graph, since the two tests expect different results from Run.
  long waitForCompletion() {
    Ref<IMediaEvent> events;
    EXPECT_EQ(S_OK, graph->QueryInterface(IID_IMediaEvent, events.outVoid()));
    long code = 0;
    EXPECT_EQ(S_OK, events->WaitForCompletion(static_cast<long>(kWaitMilliseconds), &code));
    return code;
  }

  std::wstring wavePath;
};

TEST_F(WineFiltersTest, TheWaveParserFeedsTheSinkEveryByteOfTheFile) {
  std::vector<BYTE> payload(10000 * 4);
  // i * 13 alone would repeat every 256 bytes. Adding i >> 8 changes each block, so byte 0 is 0
  // but byte 256 is 1, and a lost or swapped block is noticed.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<BYTE>(i * 13 + (i >> 8));
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // Set before the file is opened, so the teardown deletes the file even when a later assertion
  // ends the test.
  wavePath = std::wstring(folder) + L"dshow_wine_filters_test.wav";
  std::vector<BYTE> file = waveFile(payload);
  FILE* out = _wfopen(wavePath.c_str(), L"wb");
  ASSERT_NE(nullptr, out);
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);

  IBaseFilter* reader = addWineFilter(CLSID_AsyncReader, L"File Source");
  ASSERT_NE(nullptr, reader);
  Ref<IFileSourceFilter> load;
  ASSERT_EQ(S_OK, reader->QueryInterface(IID_IFileSourceFilter, load.outVoid()));
  // The file has to be closed by now and loaded before the connection, because the reader has no
  // output pin until it has a file.
  ASSERT_EQ(S_OK, load->Load(wavePath.c_str(), nullptr));
  IBaseFilter* parser = addWineFilter(kWaveParserClsid, L"WAVE Parser");
  ASSERT_NE(nullptr, parser);
  ASSERT_EQ(S_OK, graph->ConnectDirect(firstPin(reader, PINDIR_OUTPUT), firstPin(parser, PINDIR_INPUT), nullptr));

  sink = TestSinkFilter::Create([](const AM_MEDIA_TYPE& type) {
    return IsEqualGUID(type.majortype, MEDIATYPE_Audio) && IsEqualGUID(type.subtype, MEDIASUBTYPE_PCM);
  });
  ASSERT_EQ(S_OK, graph->AddFilter(sink, L"Sink"));
  // The parser's output pin is looked up only after its input is connected, since it learns the
  // stream's format from the file.
  ASSERT_EQ(S_OK, graph->ConnectDirect(firstPin(parser, PINDIR_OUTPUT), sink->InputPin(), nullptr));
  const dshowbase::CMediaType& agreed = sink->Pin().CurrentMediaType();
  // The length is checked before the cast, so that a shorter format block is not read as
  // WAVEFORMATEX.
  ASSERT_GE(agreed.FormatLength(), sizeof(WAVEFORMATEX));
  EXPECT_EQ(2, reinterpret_cast<const WAVEFORMATEX*>(agreed.Format())->nChannels);

  ASSERT_EQ(S_OK, control->Run());
  EXPECT_EQ(EC_COMPLETE, waitForCompletion());
  ASSERT_EQ(S_OK, control->Stop());
  std::vector<BYTE> received;
  // How the parser divides the data is its own choice, so the samples are joined before the
  // comparison with the payload.
  for (const ReceivedSample& s : sink->Samples()) received.insert(received.end(), s.data.begin(), s.data.end());
  EXPECT_EQ(payload, received);
  EXPECT_EQ(1, sink->Counts().endOfStream);
}

TEST_F(WineFiltersTest, TheNullRendererTakesTheSourcesSamplesToCompletion) {
  std::vector<SourceSample> samples(3);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i].data.assign(4096, static_cast<BYTE>(i));
    samples[i].hasTimes = true;
    // The samples follow each other without gaps: 0 to 10, 10 to 20 and 20 to 30.
    samples[i].start = static_cast<REFERENCE_TIME>(i) * 10;
    samples[i].stop = samples[i].start + 10;
  }
  source = TestSourceFilter::Create(pcm16Stereo(), samples);
  ASSERT_EQ(S_OK, graph->AddFilter(source, L"Source"));
  IBaseFilter* renderer = addWineFilter(kNullRendererClsid, L"Null Renderer");
  ASSERT_NE(nullptr, renderer);
  ASSERT_EQ(S_OK, graph->ConnectDirect(source->OutputPin(), firstPin(renderer, PINDIR_INPUT), nullptr));
  // An allocator has to be agreed with a foreign input pin too; without one the source would have
  // no buffers to send.
  ASSERT_NE(nullptr, source->Pin().Allocator());

  // S_FALSE: a renderer completes its pause only when the first sample arrives.
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  EXPECT_EQ(EC_COMPLETE, waitForCompletion());
  // Completion is reported from the renderer's end of stream, when the source's thread may not
  // have finished yet, so the test waits before it reads the result and the list.
  EXPECT_TRUE(source->WaitUntilDelivered(kWaitMilliseconds));
  EXPECT_EQ(S_OK, source->DeliveryResult());
  EXPECT_EQ(3u, source->DeliveredSamples().size());
}

}  // namespace
}  // namespace testfilters
