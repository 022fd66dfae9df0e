// CBasePin, CBaseInputPin and CBaseOutputPin connection and queries, through the test filters
// in Wine's filter graph.
#include <windows.h>
#include <strmif.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <string>

#include "graph_fixture.h"

namespace testfilters {
namespace {

// Each test starts with a new graph from the fixture and calls addFilters to put one source and
// one sink in it. Connections are then made through the graph with connect, or on a pin directly
// where a refusal by that pin is under test. Most tests run a table of cases and compare exact
// HRESULTs, since several refusals are success codes such as S_FALSE.
class BasePinTest : public GraphTest {};

TEST_F(BasePinTest, ServesThePinInterfacesAndRefusesOthers) {
  addFilters(floatStereo(), {}, acceptAll());
  struct Case {
    const char* name;
    const IID& iid;
    HRESULT output;
    HRESULT input;
  };
  const Case cases[] = {
      {"IUnknown", IID_IUnknown, S_OK, S_OK},
      {"IPin", IID_IPin, S_OK, S_OK},
      {"IQualityControl", IID_IQualityControl, S_OK, S_OK},
      {"IMemInputPin", IID_IMemInputPin, E_NOINTERFACE, S_OK},
      {"IBaseFilter", IID_IBaseFilter, E_NOINTERFACE, E_NOINTERFACE},
      {"IMediaSeeking", IID_IMediaSeeking, E_NOINTERFACE, E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    // queryResult releases whatever it is handed, so a row that succeeds leaves the filter's count
    // as it was. IMemInputPin is the one row on which the two pins must differ.
    EXPECT_EQ(c.output, queryResult(source->OutputPin(), c.iid)) << c.name;
    EXPECT_EQ(c.input, queryResult(sink->InputPin(), c.iid)) << c.name;
  }
}

// The filter owns its pins: a reference on a pin is a reference on the filter.
TEST_F(BasePinTest, CountsReferencesOnTheFilter) {
  addFilters(floatStereo(), {}, acceptAll());
  // referenceCount returns what Release returns after its own AddRef, so this is the count before
  // the pin is touched.
  ULONG filterCount = referenceCount(static_cast<IBaseFilter*>(source));
  IPin* pin = source->OutputPin();
  // With a filter count of n, AddRef on the pin must return n + 1, the filter must then report n +
  // 1 as well, and Release on the pin must return n.
  EXPECT_EQ(filterCount + 1, pin->AddRef());
  EXPECT_EQ(filterCount + 1, referenceCount(static_cast<IBaseFilter*>(source)));
  EXPECT_EQ(filterCount, pin->Release());
}

TEST_F(BasePinTest, AnswersIdInfoAndDirection) {
  addFilters(floatStereo(), {}, acceptAll());
  struct Case {
    IPin* pin;
    IBaseFilter* filter;
    const wchar_t* name;
    PIN_DIRECTION direction;
  };
  const Case cases[] = {
      {source->OutputPin(), source, L"Output", PINDIR_OUTPUT},
      {sink->InputPin(), sink, L"Input", PINDIR_INPUT},
  };
  for (const Case& c : cases) {
    LPWSTR id = nullptr;
    ASSERT_EQ(S_OK, c.pin->QueryId(&id));
    EXPECT_STREQ(c.name, id);
    // QueryId hands out a string from the COM task allocator, and the caller has to free it.
    CoTaskMemFree(id);
    PIN_INFO info{};
    ASSERT_EQ(S_OK, c.pin->QueryPinInfo(&info));
    EXPECT_EQ(c.filter, info.pFilter);
    EXPECT_STREQ(c.name, info.achName);
    EXPECT_EQ(c.direction, info.dir);
    // QueryPinInfo puts a counted reference in pFilter. Without this Release the filter would stay
    // alive after the teardown.
    info.pFilter->Release();
    PIN_DIRECTION direction{};
    EXPECT_EQ(S_OK, c.pin->QueryDirection(&direction));
    EXPECT_EQ(c.direction, direction);
    ULONG count = 0;
    EXPECT_EQ(E_NOTIMPL, c.pin->QueryInternalConnections(nullptr, &count));
    EXPECT_EQ(E_POINTER, c.pin->QueryId(nullptr));
  }
}

TEST_F(BasePinTest, EnumeratesTheTypesGetMediaTypeGives) {
  // The last argument is the list the sink offers, which is separate from the predicate: the sink
  // accepts everything, yet its enumeration must show just these two types.
  addFilters(floatStereo(), {}, acceptAll(), {pcm16Stereo(), pcm16Mono()});
  struct Case {
    IPin* pin;
    std::vector<dshowbase::CMediaType> expected;
  };
  const Case cases[] = {
      {source->OutputPin(), {floatStereo()}},
      {sink->InputPin(), {pcm16Stereo(), pcm16Mono()}},
  };
  for (const Case& c : cases) {
    Ref<IEnumMediaTypes> types;
    ASSERT_EQ(S_OK, c.pin->EnumMediaTypes(types.out()));
    AM_MEDIA_TYPE* got[4] = {};
    ULONG fetched = 0;
    // Asking for more types than there are gives S_FALSE, with the true number in fetched: 1 for
    // the source and 2 for the sink. The four slots exceed both lists, so one call reads
    // everything.
    EXPECT_EQ(S_FALSE, types->Next(4, got, &fetched));
    ASSERT_EQ(c.expected.size(), fetched);
    for (ULONG i = 0; i < fetched; ++i) {
      EXPECT_TRUE(dshowbase::MediaTypesEqual(c.expected[i], *got[i])) << i;
      // Next gives the caller both the structure and its format block, so every entry fetched has
      // to be deleted.
      dshowbase::DeleteMediaType(got[i]);
    }
    EXPECT_EQ(S_OK, types->Reset());
    // Skipping exactly to the end still succeeds; one step further gives S_FALSE. For the sink
    // that is Skip(2), then Skip(1).
    EXPECT_EQ(S_OK, types->Skip(static_cast<ULONG>(c.expected.size())));
    EXPECT_EQ(S_FALSE, types->Skip(1));
    // The position must go back before Clone, because a clone starts where its original stands.
    // Cloned at the end, the copy would have no first type to give.
    EXPECT_EQ(S_OK, types->Reset());
    Ref<IEnumMediaTypes> copy;
    ASSERT_EQ(S_OK, types->Clone(copy.out()));
    // A null count pointer is allowed when a single element is asked for.
    ASSERT_EQ(S_OK, copy->Next(1, got, nullptr));
    EXPECT_TRUE(dshowbase::MediaTypesEqual(c.expected[0], *got[0]));
    dshowbase::DeleteMediaType(got[0]);
  }
}

TEST_F(BasePinTest, QueryAcceptAnswersWhatCheckMediaTypeDecides) {
  // The source works with float and the sink accepts only 16-bit PCM, so the same PCM type must be
  // refused by one pin and accepted by the other. No connection is made; QueryAccept has to answer
  // without one.
  addFilters(floatStereo(), {}, acceptOnly(pcm16Stereo()));
  struct Case {
    const char* name;
    IPin* pin;
    dshowbase::CMediaType type;
    HRESULT expected;
  };
  const Case cases[] = {
      {"source, its own type", source->OutputPin(), floatStereo(), S_OK},
      {"source, another rate", source->OutputPin(), floatStereo(48000), S_FALSE},
      {"source, PCM", source->OutputPin(), pcm16Stereo(), S_FALSE},
      {"sink, the accepted type", sink->InputPin(), pcm16Stereo(), S_OK},
      {"sink, mono", sink->InputPin(), pcm16Mono(), S_FALSE},
  };
  // A refused type is S_FALSE, which SUCCEEDED would take for acceptance, so the exact code is
  // compared.
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.pin->QueryAccept(&c.type)) << c.name;
}

// A connection agrees on a type both pins accept: the given one when it is complete, else one
// of the types offered (the receiver's, then the connector's) that matches the partial type.
TEST_F(BasePinTest, ConnectDirectAgreesOnATypeOrRefuses) {
  // A type with only its major type given is a partial one. This one matches the source's float
  // type, while the video type below matches nothing, because the sink in this test offers no
  // types of its own.
  dshowbase::CMediaType audioOnly(MEDIATYPE_Audio);
  dshowbase::CMediaType videoOnly(MEDIATYPE_Video);
  struct Case {
    const char* name;
    const AM_MEDIA_TYPE* given;
    bool sinkAcceptsFloat;
    HRESULT expected;
  };
  // The rows of the table hold plain pointers to these objects, so they have to be declared before
  // it and live through the loop.
  const dshowbase::CMediaType floatType = floatStereo();
  const dshowbase::CMediaType pcmType = pcm16Stereo();
  const Case cases[] = {
      {"the offered type", &floatType, true, S_OK},
      {"no type", nullptr, true, S_OK},
      {"a partial type that matches", &audioOnly, true, S_OK},
      {"a type the source refuses", &pcmType, true, VFW_E_TYPE_NOT_ACCEPTED},
      {"a type the sink refuses", &floatType, false, VFW_E_TYPE_NOT_ACCEPTED},
      {"no type, the sink refuses all", nullptr, false, VFW_E_NO_ACCEPTABLE_TYPES},
      {"a partial type nobody offers", &videoOnly, true, VFW_E_NO_ACCEPTABLE_TYPES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A sink that refuses float accepts only PCM, which the source does not offer, so no common
    // type is left. A given type then fails with VFW_E_TYPE_NOT_ACCEPTED, while a search without
    // one ends in VFW_E_NO_ACCEPTABLE_TYPES.
    addFilters(floatStereo(), {}, c.sinkAcceptsFloat ? acceptAll() : acceptOnly(pcmType));
    EXPECT_EQ(c.expected, connect(c.given));
    // A non-null marker, so that the check for nullptr below proves that an unconnected pin clears
    // the output pointer as well as returning an error.
    IPin* connected = reinterpret_cast<IPin*>(1);
    AM_MEDIA_TYPE type{};
    if (c.expected == S_OK) {
      ASSERT_EQ(S_OK, source->OutputPin()->ConnectedTo(&connected));
      EXPECT_EQ(sink->InputPin(), connected);
      connected->Release();
      ASSERT_EQ(S_OK, sink->InputPin()->ConnectedTo(&connected));
      EXPECT_EQ(source->OutputPin(), connected);
      connected->Release();
      ASSERT_EQ(S_OK, sink->InputPin()->ConnectionMediaType(&type));
      EXPECT_TRUE(dshowbase::MediaTypesEqual(floatType, type));
      // ConnectionMediaType fills in a copy with its own format block. The structure is on the
      // stack, so only the block is freed.
      dshowbase::FreeMediaType(type);
      EXPECT_TRUE(dshowbase::MediaTypesEqual(floatType, source->Pin().CurrentMediaType()));
    } else {
      EXPECT_EQ(VFW_E_NOT_CONNECTED, source->OutputPin()->ConnectedTo(&connected));
      EXPECT_EQ(nullptr, connected);
      EXPECT_EQ(VFW_E_NOT_CONNECTED, sink->InputPin()->ConnectedTo(&connected));
      EXPECT_EQ(VFW_E_NOT_CONNECTED, source->OutputPin()->ConnectionMediaType(&type));
      EXPECT_EQ(nullptr, source->Pin().Allocator());
    }
    // Each row needs unconnected filters and a new graph. TearDown releases the current pair and
    // clears the pointers, which addFilters would otherwise overwrite and leak. The SetUp after
    // the last row leaves a valid state for the teardown that the test framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(BasePinTest, RefusesASecondConnectionAWrongDirectionAndARunningFilter) {
  addFilters(floatStereo(), {}, acceptAll());
  // The fixture releases only source and sink, so the reference from Create is given back at the
  // end of the test.
  TestSourceFilter* other = TestSourceFilter::Create(floatStereo(), {});
  ASSERT_EQ(S_OK, graph->AddFilter(other, L"Other source"));
  // Both pins are outputs. The refusal must leave the source's pin unconnected, since the regular
  // connection below still needs it.
  EXPECT_EQ(VFW_E_INVALID_DIRECTION, source->OutputPin()->Connect(other->OutputPin(), nullptr));
  EXPECT_FALSE(source->Pin().IsConnected());

  ASSERT_EQ(S_OK, connect(nullptr));
  // The second connection is tried from both ends: from the output that is already connected, and
  // on the input with a different source's pin.
  EXPECT_EQ(VFW_E_ALREADY_CONNECTED, source->OutputPin()->Connect(sink->InputPin(), nullptr));
  EXPECT_EQ(VFW_E_ALREADY_CONNECTED, sink->InputPin()->ReceiveConnection(other->OutputPin(), &source->Pin().CurrentMediaType()));

  ASSERT_EQ(S_OK, source->Pause());
  ASSERT_EQ(S_OK, other->Pause());
  // Only the two sources are paused and the sink is still stopped, so this refusal comes from the
  // state of the connecting filter.
  EXPECT_EQ(VFW_E_NOT_STOPPED, other->OutputPin()->Connect(sink->InputPin(), nullptr));
  EXPECT_EQ(VFW_E_NOT_STOPPED, source->OutputPin()->Disconnect());
  ASSERT_EQ(S_OK, other->Stop());
  ASSERT_EQ(S_OK, source->Stop());
  other->Release();
}

// The output pin settles on the downstream pin's allocator, sized for the largest sample.
TEST_F(BasePinTest, ConnectionChoosesTheDownstreamAllocatorAndDisconnectReleasesIt) {
  SourceSample big;
  // A stereo float frame takes 8 bytes, so this sample has 320,000 bytes, and the agreed buffers
  // must hold it whole.
  big.data.resize(40000 * 8);
  addFilters(floatStereo(), {big}, acceptAll());
  ASSERT_EQ(S_OK, connect(nullptr));
  // No reference is taken here. The pointer is used only while the pins are connected, since
  // disconnecting drops their hold on the allocator.
  IMemAllocator* chosen = source->Pin().Allocator();
  ASSERT_NE(nullptr, chosen);
  EXPECT_EQ(chosen, sink->Pin().Allocator());
  Ref<IMemAllocator> again;
  ASSERT_EQ(S_OK, sink->Pin().GetAllocator(again.out()));
  EXPECT_EQ(chosen, again.get());
  ALLOCATOR_PROPERTIES properties{};
  ASSERT_EQ(S_OK, chosen->GetProperties(&properties));
  EXPECT_GE(properties.cbBuffer, 40000 * 8);
  EXPECT_GE(properties.cBuffers, 2);
  // The test's own reference goes before the disconnect, so that it does not keep the allocator
  // alive.
  again.reset();

  // Each pin clears only its own side, so both ends are disconnected. A pin that has no connection
  // left answers S_FALSE.
  EXPECT_EQ(S_OK, source->OutputPin()->Disconnect());
  EXPECT_EQ(S_OK, sink->InputPin()->Disconnect());
  EXPECT_EQ(S_FALSE, sink->InputPin()->Disconnect());
  EXPECT_EQ(nullptr, source->Pin().Allocator());
  EXPECT_EQ(nullptr, sink->Pin().Allocator());
  EXPECT_FALSE(source->Pin().IsConnected());
}

TEST_F(BasePinTest, InputPinAnswersAllocatorQueries) {
  addFilters(floatStereo(), {}, acceptAll());
  IMemInputPin* input = &sink->Pin();
  ALLOCATOR_PROPERTIES properties{};
  EXPECT_EQ(E_NOTIMPL, input->GetAllocatorRequirements(&properties));
  EXPECT_EQ(S_OK, input->ReceiveCanBlock());
  Ref<IMemAllocator> first, second;
  ASSERT_EQ(S_OK, input->GetAllocator(first.out()));
  ASSERT_EQ(S_OK, input->GetAllocator(second.out()));
  // The pin has to keep the allocator it gave out first, even unconnected; a new one for each call
  // would let the two sides use different buffers.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(E_POINTER, input->NotifyAllocator(nullptr, FALSE));
  // TRUE announces read-only samples, and the pin must remember that flag for IsReadOnly.
  EXPECT_EQ(S_OK, input->NotifyAllocator(first.get(), TRUE));
  EXPECT_TRUE(sink->Pin().IsReadOnly());
}

}  // namespace
}  // namespace testfilters
