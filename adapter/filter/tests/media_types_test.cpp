// Media-type negotiation on the real pins of a filter that loaded the equaliser: what each pin
// accepts, what the output offers, and how the output's buffers are sized.
#include <windows.h>
#include <mmreg.h>
#include <strmif.h>
#include <uuids.h>
#include <vfwmsgs.h>

#include <gtest/gtest.h>

#include <vector>

#include "filter_fixture.h"
#include "filter/output_pin.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

using namespace filter_test;
using testfilters::TestSinkFilter;
using testfilters::TestSourceFilter;

namespace {

// Owns one media type in task memory.
struct Type {
  // Freed by the destructor through deleteType. Tests change its fields in place to spoil one
  // property at a time.
  AM_MEDIA_TYPE* type;
  // The argument order is tag, bits, channels, rate, as in TypeRow; the first three are all WORDs,
  // so a swapped pair still compiles.
  Type(WORD tag, WORD bits, WORD channels, DWORD rate) : type(newAudioType(tag, bits, channels, rate)) {}
  ~Type() { deleteType(type); }
  // A copy would hold the same pointer and free it a second time.
  Type(const Type&) = delete;
  Type& operator=(const Type&) = delete;
  // Refers to the format block inside the type, so a write through it changes what the pin is
  // asked about. The reference ends with this object.
  WAVEFORMATEX& format() const { return *reinterpret_cast<WAVEFORMATEX*>(type->pbFormat); }
};

// One format and the answer the input pin should give. The output test reuses the rows but narrows
// the expectation to PCM, because it has a connected input to agree with.
struct TypeRow {
  const char* what;
  WORD tag, bits, channels;
  DWORD rate;
  bool accepted;
};

// Against an input of 16-bit stereo at 44100 Hz.
const TypeRow kTypeTable[] = {
    {"16-bit stereo 44100", WAVE_FORMAT_PCM, 16, 2, 44100, true},
    {"float stereo 44100", WAVE_FORMAT_IEEE_FLOAT, 32, 2, 44100, true},
    {"16-bit mono", WAVE_FORMAT_PCM, 16, 1, 44100, false},
    {"float mono", WAVE_FORMAT_IEEE_FLOAT, 32, 1, 44100, false},
    {"8-bit stereo", WAVE_FORMAT_PCM, 8, 2, 44100, false},
    {"24-bit stereo", WAVE_FORMAT_PCM, 24, 2, 44100, false},
    {"64-bit float stereo", WAVE_FORMAT_IEEE_FLOAT, 64, 2, 44100, false},
    {"float tag with 16 bits", WAVE_FORMAT_IEEE_FLOAT, 16, 2, 44100, false},
    {"six channels", WAVE_FORMAT_PCM, 16, 6, 44100, false},
};

// S_OK and S_FALSE are both success codes, so callers compare the result with the exact value;
// SUCCEEDED would count a refusal as acceptance.
HRESULT queryAccept(IPin* pin, const AM_MEDIA_TYPE* type) { return pin->QueryAccept(type); }

// Puts a filter with the equaliser loaded into a graph and holds a reference to each of its two
// pins. Tests then connect a source, a sink or both as they need.
class MediaTypes : public ::testing::Test {
protected:
  // A failed assertion here skips the test body but not TearDown, and input and output may then
  // still be null.
  void SetUp() override {
    ASSERT_TRUE(plugin.installed());
    ASSERT_TRUE(graph.ready());
    // Pin 0 is the input and pin 1 the primary output. Both come with a reference that TearDown
    // gives back.
    input = filter.pin(0);
    output = filter.pin(1);
    IBaseFilter* base = filter.baseFilter();
    ASSERT_EQ(graph.add(base, L"Orvik Lindrel DX"), S_OK);
    base->Release();
  }
  // Runs before the members are destroyed, so the pins are released while the filter handle still
  // exists. The null checks cover a SetUp that stopped early.
  void TearDown() override {
    if (input) input->Release();
    if (output) output->Release();
  }

  // A test source offering source type, connected to the filter's input.
  TestSourceFilter* connectSource(const AM_MEDIA_TYPE& type, long sampleBytes = 4096, const wchar_t* name = L"Source") {
    // One silent sample is enough to connect. Its length matters only to the buffer size test,
    // which passes 3000 and looks for it in the input's allocator.
    std::vector<testfilters::SourceSample> samples(1);
    samples[0].data.assign(static_cast<size_t>(sampleBytes), 0);
    TestSourceFilter* source = TestSourceFilter::Create(type, samples);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer.
    EXPECT_EQ(graph.add(source, name), S_OK);
    EXPECT_EQ(graph.connect(source->OutputPin(), input), S_OK);
    source->Release();  // the graph holds it
    // Borrowed: the pointer stays usable only while the graph keeps the filter.
    return source;
  }
  TestSinkFilter* connectSink() {
    // Takes anything whose major type is audio, so the format is settled by the filter's output
    // pin and not by the sink.
    TestSinkFilter* sink = TestSinkFilter::Create([](const AM_MEDIA_TYPE& type) {
      return IsEqualGUID(type.majortype, MEDIATYPE_Audio) != 0;
    });
    EXPECT_EQ(graph.add(sink, L"Sink"), S_OK);
    EXPECT_EQ(graph.connect(output, sink->InputPin()), S_OK);
    sink->Release();
    return sink;
  }

  // Members are destroyed in reverse order, so COM is started before the rest and shut down after
  // the last COM object is gone.
  ComApartment apartment;
  InstalledPlugin plugin{LINDREL_PLUGIN_FILE};
  // Built from the path of the installed plug-in, so it must follow plugin and come before filter.
  PlugDescriptor entry = descriptorFor(plugin.path());
  // Declared before the handle so that the graph lets go of the filter first.
  FilterHandle filter{entry};
  Graph graph;
  IPin* input = nullptr;
  IPin* output = nullptr;
};

}  // namespace

// Starts from the table at 44100 Hz and adds both accepted formats at further rates. 20000 and
// 200000 are the limits that still pass; 19999 and 200001 lie one step outside.
TEST_F(MediaTypes, InputAcceptsStereo16BitAndFloatAtTheEqualisersRates) {
  std::vector<TypeRow> rows(std::begin(kTypeTable), std::end(kTypeTable));
  for (DWORD rate : {20000u, 22050u, 48000u, 96000u, 192000u, 200000u}) {
    rows.push_back({"16-bit stereo", WAVE_FORMAT_PCM, 16, 2, rate, true});
    rows.push_back({"float stereo", WAVE_FORMAT_IEEE_FLOAT, 32, 2, rate, true});
  }
  // Rates no stream can run at, or the equaliser is not designed for.
  for (DWORD rate : {0u, 1u, 8000u, 19999u, 200001u, 4000000000u}) {
    // At 4000000000 Hz 16-bit stereo would need 16000000000 bytes per second, more than the 32-bit
    // byte rate field can hold.
    rows.push_back({"16-bit stereo", WAVE_FORMAT_PCM, 16, 2, rate, false});
    rows.push_back({"float stereo", WAVE_FORMAT_IEEE_FLOAT, 32, 2, rate, false});
  }
  for (const TypeRow& row : rows) {
    Type type(row.tag, row.bits, row.channels, row.rate);
    EXPECT_EQ(queryAccept(input, type.type), row.accepted ? S_OK : S_FALSE) << row.what << " at " << row.rate;
  }

  // Frames are cut by the block alignment the host reads, so it must agree with the format.
  Type wideAlign(WAVE_FORMAT_PCM, 16, 2, 44100);
  // The right value is 2 channels of 2 bytes, so 4. The byte rate is raised to match the 8, which
  // leaves the disagreement with the sample size as the only thing to refuse.
  wideAlign.format().nBlockAlign = 8;
  wideAlign.format().nAvgBytesPerSec = 44100 * 8;
  EXPECT_EQ(queryAccept(input, wideAlign.type), S_FALSE) << "block alignment of 8 for 16-bit stereo";
  Type wrongByteRate(WAVE_FORMAT_IEEE_FLOAT, 32, 2, 44100);
  // Float stereo takes 8 bytes a frame, so 352800 bytes per second would be right; this sets
  // 176400.
  wrongByteRate.format().nAvgBytesPerSec = 44100 * 4;
  EXPECT_EQ(queryAccept(input, wrongByteRate.type), S_FALSE) << "byte rate of a mono stream";
  Type videoInfo(WAVE_FORMAT_PCM, 16, 2, 44100);
  // The block still holds a valid WAVEFORMATEX; only the GUID that says how to read it is changed.
  videoInfo.type->formattype = FORMAT_VideoInfo;
  EXPECT_EQ(queryAccept(input, videoInfo.type), S_FALSE) << "FORMAT_VideoInfo";

  Type shortBlock(WAVE_FORMAT_PCM, 16, 2, 44100);
  shortBlock.type->cbFormat = 16;  // a PCMWAVEFORMAT, without cbSize
  EXPECT_EQ(queryAccept(input, shortBlock.type), S_FALSE) << "short format block";
  Type compressed(WAVE_FORMAT_PCM, 16, 2, 44100);
  compressed.type->bTemporalCompression = TRUE;
  EXPECT_EQ(queryAccept(input, compressed.type), S_FALSE) << "temporal compression";
  Type video(WAVE_FORMAT_PCM, 16, 2, 44100);
  video.type->majortype = MEDIATYPE_Video;
  EXPECT_EQ(queryAccept(input, video.type), S_FALSE) << "not audio";
  // Width, channels and rate are those of an accepted float type, yet the tag is not one the pin
  // takes.
  Type extensible(WAVE_FORMAT_EXTENSIBLE, 32, 2, 44100);
  EXPECT_EQ(queryAccept(input, extensible.type), S_FALSE) << "extensible format";
}

// The output's answer depends on the input's connection, so the same 16-bit type is refused before
// the source is connected and accepted after it.
TEST_F(MediaTypes, OutputTakesTheInputsFormatRateAndChannels) {
  Type good(WAVE_FORMAT_PCM, 16, 2, 44100);
  EXPECT_EQ(queryAccept(output, good.type), S_FALSE) << "no type is accepted while the input is unconnected";

  connectSource(*good.type);
  // The primary output passes the input's own samples on: only the input's format will do.
  for (const TypeRow& row : kTypeTable) {
    Type type(row.tag, row.bits, row.channels, row.rate);
    // Of the two accepted rows only the 16-bit one remains, since the source delivers PCM. The
    // float row is valid for the input but would need a conversion here.
    const bool accepted = row.accepted && row.tag == WAVE_FORMAT_PCM;
    EXPECT_EQ(queryAccept(output, type.type), accepted ? S_OK : S_FALSE) << row.what;
  }
  // The input accepts 48000 Hz when it is free, so the refusal comes from the comparison with the
  // connected input.
  Type otherRate(WAVE_FORMAT_PCM, 16, 2, 48000);
  EXPECT_EQ(queryAccept(output, otherRate.type), S_FALSE) << "rate differs from the input's";
  Type otherRateFloat(WAVE_FORMAT_IEEE_FLOAT, 32, 2, 22050);
  EXPECT_EQ(queryAccept(output, otherRateFloat.type), S_FALSE) << "float at a rate other than the input's";
}

TEST_F(MediaTypes, InputRefusesATypeTheConnectedOutputCannotFollow) {
  Type connected(WAVE_FORMAT_PCM, 16, 2, 44100);
  connectSource(*connected.type);
  // A sink that takes 16-bit at 44100 Hz only.
  TestSinkFilter* sink = TestSinkFilter::Create([](const AM_MEDIA_TYPE& type) {
    // A media type may come without a format block, so the pointer is tested before it is read.
    const auto* format = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    return format && format->wFormatTag == WAVE_FORMAT_PCM && format->nSamplesPerSec == 44100;
  });
  ASSERT_EQ(graph.add(sink, L"Sink"), S_OK);
  sink->Release();
  ASSERT_EQ(graph.connect(output, sink->InputPin()), S_OK);
  Type otherRate(WAVE_FORMAT_PCM, 16, 2, 48000);
  // An unconnected input accepts this type. Here it is refused because the output would have to
  // change with it, and the sink takes 44100 Hz only.
  EXPECT_EQ(queryAccept(input, otherRate.type), S_FALSE);
  Type sameRateFloat(WAVE_FORMAT_IEEE_FLOAT, 32, 2, 44100);
  EXPECT_EQ(queryAccept(input, sameRateFloat.type), S_FALSE);
  Type same(WAVE_FORMAT_PCM, 16, 2, 44100);
  // Shows that the refusals above come from the types and not from the input being connected
  // already.
  EXPECT_EQ(queryAccept(input, same.type), S_OK);
}

// A host that connects the output with a type of its own, or reconnects only the input, must
// not leave the two pins in different formats: every block would read one as the other.
TEST_F(MediaTypes, BothPinsCarryOneFormat) {
  Type pcm(WAVE_FORMAT_PCM, 16, 2, 44100);
  Type floats(WAVE_FORMAT_IEEE_FLOAT, 32, 2, 44100);
  connectSource(*pcm.type);
  TestSinkFilter* sink = TestSinkFilter::Create([](const AM_MEDIA_TYPE& type) {
    return IsEqualGUID(type.majortype, MEDIATYPE_Audio) != 0;
  });
  ASSERT_EQ(graph.add(sink, L"Sink"), S_OK);
  sink->Release();
  EXPECT_EQ(graph.connect(output, sink->InputPin(), floats.type), VFW_E_TYPE_NOT_ACCEPTED) << "float output on 16-bit input";
  ASSERT_EQ(graph.connect(output, sink->InputPin(), pcm.type), S_OK);

  // The input alone goes over to float: the output follows it.
  IPin* upstream = nullptr;
  // ConnectedTo returns a referenced pin, released once both ends are disconnected.
  ASSERT_EQ(input->ConnectedTo(&upstream), S_OK);
  // The graph's Disconnect breaks one end only, so it is called for the source's pin and for the
  // input.
  ASSERT_EQ(graph.get()->Disconnect(upstream), S_OK);
  ASSERT_EQ(graph.get()->Disconnect(input), S_OK);
  upstream->Release();
  // The first source is still in the graph. A second filter of the same name would be added with a
  // success code other than S_OK, which connectSource reports as a failure.
  TestSourceFilter* floatSource = connectSource(*floats.type, 4096, L"Float source");
  ASSERT_NE(floatSource, nullptr);
  AM_MEDIA_TYPE connected = {};
  // Fills the structure with a copy whose format block belongs to the caller, hence FreeMediaType
  // at the end.
  ASSERT_EQ(output->ConnectionMediaType(&connected), S_OK);
  const auto* format = reinterpret_cast<const WAVEFORMATEX*>(connected.pbFormat);
  EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
  EXPECT_EQ(format->wBitsPerSample, 32);
  EXPECT_EQ(filter->outputFormat().wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
  EXPECT_EQ(filter->streamFormat().wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
  dshowbase::FreeMediaType(connected);
}

TEST_F(MediaTypes, OutputOffersExactlyTheUpstreamTypes) {
  // A non-null start value, so that the null check below proves the failed call cleared the
  // pointer.
  IEnumMediaTypes* types = reinterpret_cast<IEnumMediaTypes*>(1);
  EXPECT_EQ(output->EnumMediaTypes(&types), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(types, nullptr);

  Type offered(WAVE_FORMAT_IEEE_FLOAT, 32, 2, 96000);
  connectSource(*offered.type);
  ASSERT_EQ(output->EnumMediaTypes(&types), S_OK);
  // Next hands over types the caller owns. They are collected until it returns something other
  // than S_OK, then compared and deleted.
  std::vector<AM_MEDIA_TYPE*> listed;
  AM_MEDIA_TYPE* next = nullptr;
  while (types->Next(1, &next, nullptr) == S_OK) listed.push_back(next);
  types->Release();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(dshowbase::MediaTypesEqual(*listed[0], *offered.type));
  for (AM_MEDIA_TYPE* type : listed) deleteType(type);
}

TEST_F(MediaTypes, GetMediaTypeCopiesTheInputFormatAtPositionZeroOnly) {
  auto* pin = static_cast<OutputPin*>(filter->GetPin(1));
  dshowbase::CMediaType type;
  // GetMediaType writes into a block the caller has allocated; with none, as in noBlock below, it
  // returns E_FAIL.
  type.AllocFormatBuffer(sizeof(WAVEFORMATEX));
  EXPECT_EQ(pin->GetMediaType(0, &type), VFW_S_NO_MORE_ITEMS) << "unconnected input";

  Type connected(WAVE_FORMAT_PCM, 16, 2, 96000);
  connectSource(*connected.type);
  // A negative position is an error, while one past the single type is the normal end of the list.
  EXPECT_EQ(pin->GetMediaType(-1, &type), E_INVALIDARG);
  EXPECT_EQ(pin->GetMediaType(1, &type), VFW_S_NO_MORE_ITEMS);
  dshowbase::CMediaType noBlock;
  EXPECT_EQ(pin->GetMediaType(0, &noBlock), E_FAIL);
  ASSERT_EQ(pin->GetMediaType(0, &type), S_OK);
  const auto* format = reinterpret_cast<const WAVEFORMATEX*>(type.Format());
  EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format->nChannels, 2);
  EXPECT_EQ(format->nSamplesPerSec, 96000u);
  EXPECT_EQ(format->wBitsPerSample, 16);
}

TEST_F(MediaTypes, OutputBuffersAreSizedLikeTheInputs) {
  Type connected(WAVE_FORMAT_PCM, 16, 2, 44100);
  connectSource(*connected.type, 3000);
  auto* pin = static_cast<OutputPin*>(filter->GetPin(1));
  auto* inputPin = static_cast<dshowbase::CBaseInputPin*>(filter->GetPin(0));
  ALLOCATOR_PROPERTIES inputProps = {};
  ASSERT_NE(inputPin->Allocator(), nullptr);
  ASSERT_EQ(inputPin->Allocator()->GetProperties(&inputProps), S_OK);
  EXPECT_GE(inputProps.cbBuffer, 3000);

  // Whatever the downstream pin asks for, the input's properties are set.
  IMemAllocator* allocator = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                             reinterpret_cast<void**>(&allocator)),
            S_OK);
  // Seven buffers of 100 bytes, alignment 1, no prefix. The call must overwrite the request with
  // the input's figures.
  ALLOCATOR_PROPERTIES request = {7, 100, 1, 0};
  EXPECT_EQ(pin->DecideBufferSize(allocator, &request), S_OK);
  EXPECT_EQ(request.cBuffers, inputProps.cBuffers);
  EXPECT_EQ(request.cbBuffer, inputProps.cbBuffer);
  EXPECT_EQ(request.cbAlign, inputProps.cbAlign);
  EXPECT_EQ(request.cbPrefix, inputProps.cbPrefix);
  allocator->Release();

  // Repeats the check on the allocator agreed in a real connection.
  connectSink();
  ALLOCATOR_PROPERTIES outputProps = {};
  ASSERT_NE(pin->Allocator(), nullptr);
  ASSERT_EQ(pin->Allocator()->GetProperties(&outputProps), S_OK);
  EXPECT_EQ(outputProps.cBuffers, inputProps.cBuffers);
  EXPECT_EQ(outputProps.cbBuffer, inputProps.cbBuffer);
}

TEST_F(MediaTypes, ATypeSetOnAPinSetsUpThePluginAtItsRate) {
  Type connected(WAVE_FORMAT_IEEE_FLOAT, 32, 2, 96000);
  connectSource(*connected.type);
  EXPECT_EQ(filter->streamFormat().nSamplesPerSec, 96000u);
  EXPECT_EQ(filter->streamFormat().wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
  EXPECT_EQ(filter->blockSize(), 64);
  connectSink();
  EXPECT_EQ(filter->outputFormat().nSamplesPerSec, 96000u);
  EXPECT_EQ(filter->outputFormat().nChannels, 2);
}
