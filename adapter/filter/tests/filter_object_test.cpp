// The filter object with the real plug-in: its interfaces, pins, class, pages, page link, UI
// callback, setup record, and a filter made while registering.
#include <windows.h>
#include <medparam.h>
#include <ocidl.h>
#include <strmif.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "filter/dx_plug_filter.h"
#include "filter_fixture.h"
#include "host/vst_host.h"

using namespace filter_test;

namespace {

// The ids of the two instrument interfaces. A plain entry's filter must refuse them, and one whose
// entry has isSoftSynth set must serve them.
const GUID kSynthPortIid = {0x47e8c0b9, 0xd251, 0x4a3e, {0xbf, 0x16, 0x9c, 0x0d, 0x72, 0xe4, 0xa5, 0x3f}};
const GUID kSourceSettingsIid = {0xc9a2f6d4, 0x3e18, 0x4b70, {0x8d, 0x5c, 0x21, 0xf0, 0xb7, 0xe6, 0x94, 0x3a}};

// The order of the members matters: the descriptor needs the installed file's path, and COM is
// started first and shut down last. A filter made in a test body is gone before any of them is
// destroyed. Each test gets a fresh entry, so it may change the entry freely.
class FilterObject : public ::testing::Test {
protected:
  ComApartment apartment;
  InstalledPlugin plugin{LINDREL_PLUGIN_FILE};
  PlugDescriptor entry = descriptorFor(plugin.path());
};

std::wstring pinName(IPin* pin) {
  PIN_INFO info = {};
  pin->QueryPinInfo(&info);
  // QueryPinInfo hands out a reference on the owning filter, which would keep the filter alive if
  // it were not released here.
  if (info.pFilter) info.pFilter->Release();
  return info.achName;
}

PIN_DIRECTION direction(IPin* pin) {
  PIN_DIRECTION result = PINDIR_INPUT;
  pin->QueryDirection(&result);
  return result;
}

// Counts its references; the filter must hold exactly one while it keeps the callback.
class CountingCallback : public IMediaParamsUICallback {
public:
  // The one reference is the test's own, so 1 means the filter holds none and 2 means it holds
  // one. The object lives on the stack, and Release therefore counts down without deleting.
  LONG references = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** result) override {
    *result = nullptr;
    // Refuses even IUnknown, so the filter has to keep the pointer it was given and cannot depend
    // on a query of the callback.
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD, DWORD*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD, DWORD*, MP_DATA) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD, DWORD*) override { return S_OK; }
};

}  // namespace

TEST_F(FilterObject, LoadsThePluginAndServesItsInterfaces) {
  ASSERT_TRUE(plugin.installed());
  FilterHandle filter(entry);
  ASSERT_EQ(filter.creationResult(), S_OK);
  ASSERT_NE(filter->vstHost(), nullptr);
  EXPECT_NE(filter->vstHost()->effect(), nullptr) << "the plug-in did not load from " << plugin.path();

  const struct {
    const char* name;
    const GUID& iid;
    bool served;
  } rows[] = {
      {"IPanelLink", IID_IPanelLink, true},
      {"ISpecifyPropertyPages", IID_ISpecifyPropertyPages, true},
      {"IPersistStream", IID_IPersistStream, true},
      {"IMediaParams", IID_IMediaParams, true},
      {"IMediaParamInfo", IID_IMediaParamInfo, true},
      {"UI-callback setter", IID_IUICallbackSetter, true},
      {"notification stub", IID_INotificationStub, true},
      {"IBaseFilter", IID_IBaseFilter, true},
      {"IMediaFilter", IID_IMediaFilter, true},
      {"IPersist", IID_IPersist, true},
      {"IAMovieSetup", IID_IAMovieSetup, true},
      {"IUnknown", IID_IUnknown, true},
      {"soft-synth port", kSynthPortIid, false},
      {"source settings", kSourceSettingsIid, false},
      {"IPin", IID_IPin, false},
      {"IMemInputPin", IID_IMemInputPin, false},
  };
  IUnknown* identity = nullptr;
  // COM requires that a query for IUnknown gives the same pointer from whichever interface of an
  // object it is made, so this pointer serves as the object's identity for the loop.
  ASSERT_EQ(filter->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  for (const auto& row : rows) {
    // Starts as a non-null value, so that the null check on a refused interface proves the filter
    // cleared it.
    void* result = reinterpret_cast<void*>(1);
    const HRESULT answer = filter->NonDelegatingQueryInterface(row.iid, &result);
    if (!row.served) {
      EXPECT_EQ(answer, E_NOINTERFACE) << row.name;
      EXPECT_EQ(result, nullptr) << row.name;
      continue;
    }
    ASSERT_EQ(answer, S_OK) << row.name;
    // Every interface leads back to the one object.
    auto* served = static_cast<IUnknown*>(result);
    IUnknown* back = nullptr;
    // The cast above works for whichever interface was returned, because a COM interface begins
    // with the methods of IUnknown. Both references taken in this pass are given back below.
    EXPECT_EQ(served->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&back)), S_OK) << row.name;
    EXPECT_EQ(back, identity) << row.name;
    if (back) back->Release();
    served->Release();
  }
  identity->Release();
  EXPECT_EQ(filter->NonDelegatingQueryInterface(IID_IPanelLink, nullptr), E_POINTER);
  EXPECT_EQ(filter->NonDelegatingQueryInterface(IID_IBaseFilter, nullptr), E_POINTER);
}

TEST_F(FilterObject, OneInputAndOnePrimaryOutputForTheEqualiser) {
  FilterHandle filter(entry);
  EXPECT_EQ(filter->GetPinCount(), 2);
  IPin* input = filter.pin(0);
  IPin* output = filter.pin(1);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(pinName(input), L"Input Pin");
  EXPECT_EQ(direction(input), PINDIR_INPUT);
  EXPECT_EQ(pinName(output), L"Primary Out");
  EXPECT_EQ(direction(output), PINDIR_OUTPUT);
  // An index just past the end or below zero gives null and not a pin.
  EXPECT_EQ(filter->GetPin(2), nullptr);
  EXPECT_EQ(filter->GetPin(-1), nullptr);

  // The graph finds the same pins by enumeration and by name.
  IBaseFilter* base = filter.baseFilter();
  IPin* found = nullptr;
  ASSERT_EQ(base->FindPin(L"Primary Out", &found), S_OK);
  EXPECT_EQ(found, output);
  found->Release();

  // A reference on either pin is one on the filter.
  auto filterCount = [base] {
    // Release returns the count that remains, so a matched AddRef and Release reads the count
    // without changing it.
    base->AddRef();
    return base->Release();
  };
  const ULONG before = filterCount();
  output->AddRef();
  EXPECT_EQ(filterCount(), before + 1);
  output->Release();
  input->AddRef();
  EXPECT_EQ(filterCount(), before + 1);
  input->Release();

  base->Release();
  input->Release();
  output->Release();
}

TEST_F(FilterObject, ClassPagesAndPageLink) {
  FilterHandle filter(entry);
  CLSID clsid = {};
  IPersistStream* persist = nullptr;
  ASSERT_EQ(filter->NonDelegatingQueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist)), S_OK);
  EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, entry.filterClsid));
  persist->Release();
  IBaseFilter* base = filter.baseFilter();
  // Cleared so that the second comparison cannot pass on the answer left by the first.
  clsid = {};
  EXPECT_EQ(base->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, entry.filterClsid));
  EXPECT_EQ(base->GetClassID(nullptr), E_POINTER);
  base->Release();

  CAUUID pages = {};
  ASSERT_EQ(filter->GetPages(&pages), S_OK);
  // Must stop the test on failure, as the next line reads the first element.
  ASSERT_EQ(pages.cElems, 1u);
  EXPECT_TRUE(IsEqualGUID(pages.pElems[0], entry.pageClsid));
  // The caller owns the page array and frees it with the COM task allocator.
  CoTaskMemFree(pages.pElems);
  EXPECT_EQ(filter->GetPages(nullptr), E_POINTER);

  auto* page = reinterpret_cast<PanelPage*>(0x1234);  // opaque to the filter
  IPanelLink* linked = nullptr;
  EXPECT_EQ(filter->LinkPage(page, &linked), S_OK);
  EXPECT_EQ(linked, static_cast<IPanelLink*>(filter.get()));
  // What the page works on, through the link alone.
  VstHost* host = nullptr;
  EXPECT_EQ(linked->GetVstHost(&host), S_OK);
  EXPECT_EQ(host, filter->vstHost());
  const PlugDescriptor* descriptor = nullptr;
  EXPECT_EQ(linked->GetDescriptor(&descriptor), S_OK);
  // The link gives the address of the entry itself, not of a copy, so the entry has to outlive the
  // filter.
  EXPECT_EQ(descriptor, &entry);
  EXPECT_EQ(linked->GetVstHost(nullptr), E_POINTER);
  EXPECT_EQ(filter->LinkPage(nullptr, nullptr), S_OK);
}

TEST_F(FilterObject, HoldsOneReferenceOnTheUiCallback) {
  // Declared outside the inner block so that they outlive the filter, which still has to release
  // the second one when it is destroyed.
  CountingCallback first, second;
  {
    FilterHandle filter(entry);
    EXPECT_EQ(filter->SetUICallback(&first), S_OK);
    EXPECT_EQ(first.references, 2);
    EXPECT_EQ(filter->uiCallback(), &first);
    // Handing over the one already held keeps it alive.
    EXPECT_EQ(filter->SetUICallback(&first), S_OK);
    EXPECT_EQ(first.references, 2);
    // Replacing moves the reference over: the first falls from 2 to 1 while the second rises from
    // 1 to 2.
    EXPECT_EQ(filter->SetUICallback(&second), S_OK);
    EXPECT_EQ(first.references, 1);
    EXPECT_EQ(second.references, 2);
    EXPECT_EQ(filter->SetUICallback(nullptr), S_OK);
    EXPECT_EQ(second.references, 1);
    EXPECT_EQ(filter->uiCallback(), nullptr);
    // Set once more so that the filter is destroyed while holding a callback; the check after the
    // block depends on it.
    EXPECT_EQ(filter->SetUICallback(&second), S_OK);
    EXPECT_EQ(filter->NotifyFirst(1, 2, 3), S_OK);
    EXPECT_EQ(filter->NotifySecond(0, 0, 0), S_OK);
  }
  EXPECT_EQ(second.references, 1) << "the filter let go of its callback when it went";
}

TEST_F(FilterObject, MadeWhileRegisteringHasNoHostAndCountsAsLiveObject) {
  const int32_t before = adapter::liveObjectCount;
  // A process-wide flag that must be back at 0 before other tests make filters, or those would
  // have no host. The checks inside the block are EXPECT for that reason: a failed ASSERT would
  // leave the test before the reset.
  adapter::registering = 1;
  {
    FilterHandle filter(entry);
    // Compared with the count taken before, because other live objects may already be included in
    // it.
    EXPECT_EQ(adapter::liveObjectCount, before + 1);
    EXPECT_EQ(filter.creationResult(), S_OK);
    EXPECT_EQ(filter->vstHost(), nullptr);
    // The pins exist without a host, so their number does not depend on a loaded plug-in here.
    EXPECT_EQ(filter->GetPinCount(), 2);
    IAMovieSetup* setup = nullptr;
    EXPECT_EQ(filter->NonDelegatingQueryInterface(IID_IAMovieSetup, reinterpret_cast<void**>(&setup)), S_OK);
    if (setup) setup->Release();
  }
  adapter::registering = 0;
  EXPECT_EQ(adapter::liveObjectCount, before);
}

TEST_F(FilterObject, AnInstrumentServesTheInstrumentInterfaces) {
  // Has to be set before the filter is made. The library is the same one as in the other tests, so
  // the flag alone decides that the two interfaces are served.
  entry.isSoftSynth = 1;
  FilterHandle filter(entry);
  for (const GUID& iid : {kSynthPortIid, kSourceSettingsIid}) {
    IUnknown* result = nullptr;
    EXPECT_EQ(filter->NonDelegatingQueryInterface(iid, reinterpret_cast<void**>(&result)), S_OK);
    ASSERT_NE(result, nullptr);
    result->Release();
  }
}

// The record is static and needs neither a filter nor a COM apartment, so this test does without
// the fixture.
TEST(FilterSetupData, OneRecordForTheFilterMapper) {
  const dshowbase::AMOVIESETUP_FILTER& setup = DxPlugFilter::setupData();
  EXPECT_EQ(setup.dwMerit, 0x200000u);
  // Also guards the loop below, which would read past the two expected rows if the record had more
  // pins.
  ASSERT_EQ(setup.nPins, 2u);
  // These are the names in the setup record; the live pins call themselves Input Pin and Primary
  // Out.
  const struct {
    const wchar_t* name;
    BOOL output;
    const wchar_t* connectsTo;
  } pins[] = {{L"Input", FALSE, L"Output"}, {L"Output", TRUE, L"Input"}};
  for (UINT i = 0; i < setup.nPins; ++i) {
    const dshowbase::AMOVIESETUP_PIN& pin = setup.lpPin[i];
    EXPECT_STREQ(pin.strName, pins[i].name);
    EXPECT_EQ(pin.bOutput, pins[i].output);
    EXPECT_EQ(pin.bRendered, FALSE);
    EXPECT_EQ(pin.bZero, FALSE);
    EXPECT_EQ(pin.bMany, FALSE);
    EXPECT_TRUE(IsEqualGUID(*pin.clsConnectsToFilter, CLSID_NULL));
    EXPECT_STREQ(pin.strConnectsToPin, pins[i].connectsTo);
    ASSERT_EQ(pin.nMediaTypes, 1u);
    EXPECT_TRUE(IsEqualGUID(*pin.lpMediaType[0].clsMajorType, MEDIATYPE_Audio));
    EXPECT_TRUE(IsEqualGUID(*pin.lpMediaType[0].clsMinorType, MEDIASUBTYPE_NULL));
  }
}

namespace {

// Handles of the process, found by probing handle values (Wine does not count them).
int liveHandles() {
  int count = 0;
  for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

// Committed private memory, found by walking the address space (Wine does not count it either).
SIZE_T privateBytes() {
  SIZE_T total = 0;
  MEMORY_BASIC_INFORMATION region = {};
  // VirtualQuery fills in one region at a time, and the next address is that region's end. Past
  // the last user address it returns 0, which ends the loop.
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;
       at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    // Leaves out reserved address space, loaded images and mapped files, so the sum follows heaps,
    // stacks and similar memory.
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
  }
  return total;
}

}  // namespace

// A host that makes and frees filters all session long (a scanner, a project opened again and
// again): neither handles nor memory grow with them.
TEST_F(FilterObject, AThousandFiltersMadeAndFreedLeaveHandlesAndMemoryFlat) {
  // Lets allocations and handles that are made once and then kept appear before the baseline is
  // taken; otherwise they would count as growth. Each pass destroys its filter before the next is
  // made.
  for (int i = 0; i < 20; ++i) FilterHandle warmUp(entry);
  const int handles = liveHandles();
  const SIZE_T bytes = privateBytes();
  for (int i = 0; i < 1000; ++i) {
    FilterHandle filter(entry);
    // Without a loaded plug-in the loop would measure filters that do far less work.
    ASSERT_NE(filter->vstHost()->effect(), nullptr);
  }
  EXPECT_LE(liveHandles(), handles) << "handles left behind by 1000 filters";
  // Subtracted as signed numbers, since memory that shrank would wrap round to a huge value in
  // SIZE_T.
  const auto grown = static_cast<long long>(privateBytes()) - static_cast<long long>(bytes);
  std::printf("1000 filters: %d handles before, %d after; private memory %zu bytes, grew by %lld\n", handles, liveHandles(), static_cast<size_t>(bytes), grown);
  // The limit is 1048576 bytes over 1000 filters, so a steady loss of 1049 bytes a filter already
  // fails, while small swings of the heap pass.
  EXPECT_LT(grown, 1 << 20) << "memory left behind by 1000 filters";
}
