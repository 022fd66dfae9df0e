// CBaseFilter through the test filters in Wine's filter graph and filter mapper.
#include <windows.h>
#include <strmif.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <string>

#include "graph_fixture.h"

namespace testfilters {
namespace {

class BaseFilterTest : public GraphTest {};

// The pins are COM objects of their own, so asking the filter for IPin or IMemInputPin is refused.
// IAMFilterMiscFlags separates the two filters: only the sink adds it in its
// NonDelegatingQueryInterface.
TEST_F(BaseFilterTest, ServesTheFilterInterfacesAndRefusesOthers) {
  addFilters(floatStereo(), {}, acceptAll());
  struct Case {
    const char* name;
    const IID& iid;
    HRESULT expected;
  };
  const Case cases[] = {
      {"IUnknown", IID_IUnknown, S_OK},
      {"IBaseFilter", IID_IBaseFilter, S_OK},
      {"IMediaFilter", IID_IMediaFilter, S_OK},
      {"IPersist", IID_IPersist, S_OK},
      {"IAMovieSetup", IID_IAMovieSetup, S_OK},
      {"IPin", IID_IPin, E_NOINTERFACE},
      {"IMemInputPin", IID_IMemInputPin, E_NOINTERFACE},
      {"IPersistStream", IID_IPersistStream, E_NOINTERFACE},
      {"IMediaSeeking", IID_IMediaSeeking, E_NOINTERFACE},
      {"IAMFilterMiscFlags", IID_IAMFilterMiscFlags, E_NOINTERFACE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, queryResult(static_cast<IBaseFilter*>(source), c.iid)) << c.name;
  EXPECT_EQ(S_OK, queryResult(static_cast<IBaseFilter*>(sink), IID_IAMFilterMiscFlags));
  IBaseFilter* filter = source;
  void* null = nullptr;
  EXPECT_EQ(E_POINTER, filter->QueryInterface(IID_IBaseFilter, nullptr));
  EXPECT_EQ(E_NOINTERFACE, filter->QueryInterface(IID_IPin, &null));
  EXPECT_EQ(nullptr, null);
}

TEST_F(BaseFilterTest, GivesItsClassAndNoVendorInfo) {
  addFilters(floatStereo(), {}, acceptAll());
  CLSID clsid{};
  EXPECT_EQ(S_OK, source->GetClassID(&clsid));
  EXPECT_TRUE(IsEqualCLSID(kTestSourceClsid, clsid));
  EXPECT_EQ(E_POINTER, source->GetClassID(nullptr));
  LPWSTR info = nullptr;
  EXPECT_EQ(E_NOTIMPL, source->QueryVendorInfo(&info));
}

TEST_F(BaseFilterTest, EnumeratesPinsInOrderWithSkipResetAndClone) {
  addFilters(floatStereo(), {}, acceptAll());
  Ref<IEnumPins> pins;
  ASSERT_EQ(S_OK, source->EnumPins(pins.out()));
  IPin* got[2] = {};
  // A start value that cannot be a real answer, so a count that Next leaves unwritten would show.
  ULONG fetched = 9;
  // The source has a single pin: asking for two gives one, and S_FALSE says that fewer came than
  // were asked for.
  EXPECT_EQ(S_FALSE, pins->Next(2, got, &fetched));
  ASSERT_EQ(1u, fetched);
  EXPECT_EQ(source->OutputPin(), got[0]);
  got[0]->Release();
  // The enumerator is at its end now. A null count pointer is allowed when asking for one pin, but
  // asking for two without it is an error, even here.
  EXPECT_EQ(S_FALSE, pins->Next(1, got, nullptr));
  EXPECT_EQ(E_POINTER, pins->Next(2, got, nullptr));
  EXPECT_EQ(S_OK, pins->Reset());
  // Skipping the only pin succeeds; the second Skip has nothing left to pass.
  EXPECT_EQ(S_OK, pins->Skip(1));
  EXPECT_EQ(S_FALSE, pins->Skip(1));
  EXPECT_EQ(S_OK, pins->Reset());
  Ref<IEnumPins> copy;
  // Cloned right after Reset, so the copy starts at the first pin.
  ASSERT_EQ(S_OK, pins->Clone(copy.out()));
  EXPECT_EQ(S_OK, copy->Next(1, got, nullptr));
  EXPECT_EQ(source->OutputPin(), got[0]);
  got[0]->Release();
}

TEST_F(BaseFilterTest, FindsPinsByName) {
  addFilters(floatStereo(), {}, acceptAll());
  struct Case {
    IBaseFilter* filter;
    const wchar_t* id;
    IPin* expected;
  };
  // The ids are the names the pin constructors pass to their base classes. The lower-case "output"
  // shows that the comparison respects case, and the empty id that it matches no pin.
  const Case cases[] = {
      {source, L"Output", source->OutputPin()},
      {source, L"Input", nullptr},
      {source, L"output", nullptr},
      {sink, L"Input", sink->InputPin()},
      {sink, L"", nullptr},
  };
  for (const Case& c : cases) {
    // Starts as a non-null dummy, so the cases expecting null prove that FindPin clears the
    // pointer when it finds nothing. A dummy left in place would fail the comparison below.
    IPin* pin = reinterpret_cast<IPin*>(1);
    HRESULT hr = c.filter->FindPin(c.id, &pin);
    EXPECT_EQ(c.expected ? S_OK : VFW_E_NOT_FOUND, hr) << std::wstring(c.id).size();
    EXPECT_EQ(c.expected, pin);
    // A found pin comes with a reference that belongs to the caller.
    if (pin) pin->Release();
  }
  EXPECT_EQ(E_POINTER, static_cast<IBaseFilter*>(source)->FindPin(L"Output", nullptr));
}

// The graph holds its filters, so a filter's own pointer to the graph must not be counted;
// QueryFilterInfo hands out a counted one.
TEST_F(BaseFilterTest, JoinsAGraphWithoutHoldingItAndReportsNameAndGraph) {
  source = TestSourceFilter::Create(floatStereo(), {});
  Ref<IFilterGraph> plain;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterGraph,
                                   plain.outVoid()));
  // Taken before joining, as the baseline for both checks: joining must leave the count alone, and
  // QueryFilterInfo must raise it by exactly one.
  ULONG before = referenceCount(plain.get());
  EXPECT_EQ(S_OK, source->JoinFilterGraph(plain.get(), L"Named source"));
  EXPECT_EQ(before, referenceCount(plain.get()));
  FILTER_INFO info{};
  ASSERT_EQ(S_OK, source->QueryFilterInfo(&info));
  EXPECT_STREQ(L"Named source", info.achName);
  EXPECT_EQ(plain.get(), info.pGraph);
  EXPECT_EQ(before + 1, referenceCount(plain.get()));
  // Gives back the reference that came with info.
  info.pGraph->Release();
  EXPECT_EQ(source->GetFilterGraph(), plain.get());

  // Leaving the graph is joining a null one. The null name has to clear the old one, and info,
  // still filled from the first query, shows that both fields are rewritten.
  EXPECT_EQ(S_OK, source->JoinFilterGraph(nullptr, nullptr));
  ASSERT_EQ(S_OK, source->QueryFilterInfo(&info));
  EXPECT_STREQ(L"", info.achName);
  EXPECT_EQ(nullptr, info.pGraph);
  EXPECT_EQ(E_POINTER, source->QueryFilterInfo(nullptr));
}

// A long name is cut to the 127 characters FILTER_INFO holds.
TEST_F(BaseFilterTest, CutsALongFilterName) {
  source = TestSourceFilter::Create(floatStereo(), {});
  std::wstring name(200, L'n');
  // The name is stored even without a graph, so none is needed here. Of the 200 characters 127
  // remain, which with the terminator fill the 128 elements of achName.
  EXPECT_EQ(S_OK, source->JoinFilterGraph(nullptr, name.c_str()));
  FILTER_INFO info{};
  ASSERT_EQ(S_OK, source->QueryFilterInfo(&info));
  EXPECT_EQ(std::wstring(127, L'n'), info.achName);
}

// Pause activates connected pins (the source's allocator is committed), Stop deactivates them.
TEST_F(BaseFilterTest, PauseAndStopCommitAndDecommitTheConnectedPinsAllocators) {
  addFilters(floatStereo(), {}, acceptAll());
  ASSERT_EQ(S_OK, connect(nullptr));
  // Must come before Pause. Otherwise Pause would start the delivery thread, which with an empty
  // sample list sends end of stream at once, while this test wants to draw buffers from the pin
  // itself.
  source->HoldDelivery();
  // Starts with a state the filter is not in, so the check below proves that GetState wrote it.
  FILTER_STATE state = State_Running;
  EXPECT_EQ(S_OK, source->GetState(0, &state));
  EXPECT_EQ(State_Stopped, state);
  IMediaSample* sample = nullptr;
  // Connected but still stopped: the allocator exists and has not been committed, so no buffer can
  // be had.
  EXPECT_EQ(VFW_E_NOT_COMMITTED, source->Pin().GetDeliveryBuffer(&sample, nullptr, nullptr, 0));

  ASSERT_EQ(S_OK, source->Pause());
  EXPECT_EQ(S_OK, source->GetState(0, &state));
  EXPECT_EQ(State_Paused, state);
  ASSERT_EQ(S_OK, source->Pin().GetDeliveryBuffer(&sample, nullptr, nullptr, 0));
  // Returns the buffer to the allocator before the filter is stopped.
  sample->Release();

  // The argument is the stream's start time, which the filter must keep unchanged for StartTime.
  ASSERT_EQ(S_OK, source->Run(1234));
  EXPECT_EQ(State_Running, source->State());
  EXPECT_EQ(1234, source->StartTime());

  ASSERT_EQ(S_OK, source->Stop());
  EXPECT_TRUE(source->IsStopped());
  EXPECT_EQ(VFW_E_NOT_COMMITTED, source->Pin().GetDeliveryBuffer(&sample, nullptr, nullptr, 0));
  // The variable still held the pointer released above, so null here shows that a failing
  // GetDeliveryBuffer clears it.
  EXPECT_EQ(nullptr, sample);
}

// An unconnected pin is left alone: Pause succeeds though its pin has no allocator.
TEST_F(BaseFilterTest, PausesWithUnconnectedPins) {
  addFilters(floatStereo(), {}, acceptAll());
  // The source's own Pause also returns early for an unconnected pin, so no delivery thread is
  // started.
  EXPECT_EQ(S_OK, source->Pause());
  EXPECT_EQ(S_OK, source->Stop());
}

TEST_F(BaseFilterTest, KeepsTheClockItIsGiven) {
  addFilters(floatStereo(), {}, acceptAll());
  Ref<IReferenceClock> clock;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, IID_IReferenceClock,
                                   clock.outVoid()));
  EXPECT_EQ(S_OK, source->SetSyncSource(clock.get()));
  Ref<IReferenceClock> got;
  EXPECT_EQ(S_OK, source->GetSyncSource(got.out()));
  EXPECT_EQ(clock.get(), got.get());
  // Null takes the clock away again; asking for it then still succeeds and yields null.
  EXPECT_EQ(S_OK, source->SetSyncSource(nullptr));
  EXPECT_EQ(S_OK, source->GetSyncSource(got.out()));
  EXPECT_EQ(nullptr, got.get());
}

}  // namespace
}  // namespace testfilters
