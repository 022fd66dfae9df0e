// IAMovieSetup of CBaseFilter: the setup record goes into Wine's filter mapper and out again.
#include <windows.h>
#include <oleauto.h>
#include <strmif.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <string>

#include "dshowbase/base_filter.h"
#include "dshowbase/base_pin.h"
#include "graph_fixture.h"

namespace testfilters {
namespace {

// {9A4C62E1-0F37-4B85-B2D6-58E1C03A7F94}
constexpr CLSID kSetupClsid = {0x9a4c62e1, 0x0f37, 0x4b85, {0xb2, 0xd6, 0x58, 0xe1, 0xc0, 0x3a, 0x7f, 0x94}};
constexpr wchar_t kSetupName[] = L"Setup record test filter";

const dshowbase::AMOVIESETUP_MEDIATYPE kAudio = {&MEDIATYPE_Audio, &MEDIASUBTYPE_NULL};
// One audio input and one audio output, because listedByMapper asks for filters that have both.
// Without either pin the search would miss the filter even when it is registered.
const dshowbase::AMOVIESETUP_PIN kPins[] = {
    {L"Input", FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, L"Output", 1, &kAudio},
    {L"Output", FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, L"Input", 1, &kAudio},
};

// A filter that only registers: its pins exist in the setup record alone.
class SetupFilter : public dshowbase::CBaseFilter {
public:
  // The record is held by pointer and not copied, so it has to stay alive for as long as Register
  // or Unregister may be called. The base class gets the address of a lock that is constructed
  // after it.
  explicit SetupFilter(dshowbase::AMOVIESETUP_FILTER* record)
      : CBaseFilter("SetupFilter", nullptr, &lock, kSetupClsid), setup(record) {}
  int GetPinCount() override { return 0; }
  dshowbase::CBasePin* GetPin(int) override { return nullptr; }
  dshowbase::AMOVIESETUP_FILTER* GetSetupData() override { return setup; }

private:
  dshowbase::CCritSec lock;
  dshowbase::AMOVIESETUP_FILTER* setup;
};

// Gives an empty string when the storage cannot be bound, the property is missing or it is not a
// string, so a foreign entry without a CLSID simply fails the caller's comparison.
std::wstring propertyText(IMoniker* moniker, const wchar_t* name) {
  Ref<IPropertyBag> bag;
  if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.outVoid()))) return L"";
  VARIANT value;
  // Read takes the variant's type as the type wanted, so it has to be initialised first; empty
  // means that the value comes as stored. VariantClear frees the string after it has been copied.
  VariantInit(&value);
  std::wstring text;
  if (SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR) text = value.bstrVal;
  VariantClear(&value);
  return text;
}

// Whether the mapper lists our CLSID among filters of at least minimumMerit with an audio input
// and an audio output.
bool listedByMapper(DWORD minimumMerit = 0) {
  Ref<IFilterMapper2> mapper;
  EXPECT_EQ(S_OK, CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                   mapper.outVoid()));
  // EXPECT_EQ records a failure but does not leave the function, so the null check is what
  // prevents the call through an empty pointer.
  if (!mapper) return false;
  // The mapper counts pairs of major type and subtype, so these two GUIDs go with a count of 1.
  // The same pair serves for the input and the output.
  const GUID types[2] = {MEDIATYPE_Audio, MEDIASUBTYPE_NULL};
  Ref<IEnumMoniker> found;
  EXPECT_EQ(S_OK, mapper->EnumMatchingFilters(found.out(), 0, FALSE, minimumMerit, TRUE, 1, types, nullptr, nullptr, FALSE,
                                              TRUE, 1, types, nullptr, nullptr));
  if (!found) return false;
  // A GUID in braces has 38 characters and the terminator makes 39, so 40 is enough.
  wchar_t wanted[40];
  StringFromGUID2(kSetupClsid, wanted, 40);
  bool listed = false;
  for (;;) {
    Ref<IMoniker> moniker;
    if (found->Next(1, moniker.out(), nullptr) != S_OK) break;
    // The hex digits may be stored in either case, so the comparison ignores it.
    if (_wcsicmp(propertyText(moniker.get(), L"CLSID").c_str(), wanted) == 0) listed = true;
  }
  return listed;
}

// The name in the mapper's own entry (the COM class key, which carries the display name, is
// the registering server's to write).
std::wstring mapperEntryName() {
  wchar_t clsid[40];
  StringFromGUID2(kSetupClsid, clsid, 40);
  std::wstring key = std::wstring(L"Filter\\") + clsid;
  wchar_t name[256] = {};
  // The registry call counts bytes, not characters: 256 characters of two bytes give 512.
  DWORD bytes = sizeof name;
  // A null value name reads the key's default value. A missing key fails here and gives the empty
  // string, which the tests take as proof that no entry exists.
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, name, &bytes) != ERROR_SUCCESS) {
    return L"";
  }
  return name;
}

class FilterRegistrationTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  void TearDown() override {
    // The filter must be released while COM is still initialised.
    filter.reset();
    CoUninitialize();
  }
  // Returns a borrowed pointer, since the fixture holds the one reference. out() first releases
  // the filter from an earlier call, so a test can call this once for each record, but the pointer
  // from the previous call is then no longer valid.
  IAMovieSetup* make(dshowbase::AMOVIESETUP_FILTER* record) {
    auto* made = new SetupFilter(record);
    made->AddRef();
    *filter.out() = made;
    return made;
  }
  Ref<IAMovieSetup> filter;
};

TEST_F(FilterRegistrationTest, RegistersTheSetupRecordAndUnregistersIt) {
  dshowbase::AMOVIESETUP_FILTER record = {&kSetupClsid, kSetupName, MERIT_DO_NOT_USE, 2, kPins};
  IAMovieSetup* setup = make(&record);
  // Clears what an interrupted earlier run may have left, so the first check starts from an empty
  // state.
  ASSERT_EQ(S_OK, setup->Unregister());
  EXPECT_FALSE(listedByMapper());

  ASSERT_EQ(S_OK, setup->Register());
  // The search returns filters at or above the given merit. Found at MERIT_DO_NOT_USE and not at
  // one more, the stored merit must be exactly the record's.
  EXPECT_TRUE(listedByMapper(MERIT_DO_NOT_USE));
  EXPECT_FALSE(listedByMapper(MERIT_DO_NOT_USE + 1));
  EXPECT_EQ(kSetupName, mapperEntryName());
  // The old entry is removed before the record is written again.
  ASSERT_EQ(S_OK, setup->Register());
  EXPECT_TRUE(listedByMapper());

  ASSERT_EQ(S_OK, setup->Unregister());
  EXPECT_FALSE(listedByMapper());
  EXPECT_EQ(L"", mapperEntryName());
  // Nothing left to remove is no error.
  EXPECT_EQ(S_OK, setup->Unregister());
}

TEST_F(FilterRegistrationTest, AnIncompleteRecordIsRefusedBeforeAnythingIsWritten) {
  // Each broken record has a single defect. Here the pin's name is null, and in the next one a
  // count of one media type comes with a null pointer.
  const dshowbase::AMOVIESETUP_PIN unnamed[] = {{nullptr, FALSE, FALSE, FALSE, FALSE, nullptr, nullptr, 1, &kAudio}};
  const dshowbase::AMOVIESETUP_PIN noTypes[] = {{L"Input", FALSE, FALSE, FALSE, FALSE, nullptr, nullptr, 1, nullptr}};
  struct Case {
    const char* name;
    dshowbase::AMOVIESETUP_FILTER record;
  };
  const Case cases[] = {
      {"no name", {&kSetupClsid, nullptr, MERIT_DO_NOT_USE, 0, nullptr}},
      {"pins missing", {&kSetupClsid, kSetupName, MERIT_DO_NOT_USE, 2, nullptr}},
      {"a pin without a name", {&kSetupClsid, kSetupName, MERIT_DO_NOT_USE, 1, unnamed}},
      {"media types missing", {&kSetupClsid, kSetupName, MERIT_DO_NOT_USE, 1, noTypes}},
  };
  for (const Case& c : cases) {
    // GetSetupData returns a pointer to a non-const record, so the filter gets a copy of the
    // constant row.
    dshowbase::AMOVIESETUP_FILTER record = c.record;
    IAMovieSetup* setup = make(&record);
    EXPECT_EQ(E_POINTER, setup->Register()) << c.name;
    // The CLSID is valid in every row, so an entry written before the defect was noticed would be
    // found here.
    EXPECT_EQ(L"", mapperEntryName()) << c.name;
  }
}

TEST_F(FilterRegistrationTest, AFilterWithoutSetupDataRegistersNothing) {
  IAMovieSetup* setup = make(nullptr);
  // S_FALSE says that nothing was done, yet it still counts as success for a caller that tests
  // with SUCCEEDED.
  EXPECT_EQ(S_FALSE, setup->Register());
  EXPECT_EQ(S_FALSE, setup->Unregister());
  EXPECT_FALSE(listedByMapper());
}

}  // namespace
}  // namespace testfilters
