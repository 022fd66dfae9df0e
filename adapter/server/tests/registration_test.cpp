// Self-registration through the real regsvr32 in the test prefix: what the registry holds
// afterwards, read back key by key; the filter mapper's view; registering twice; removing it;
// and the test builds of the DLL with other descriptor lists or a creation that faults.
#include <windows.h>
#include <dshow.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_texts.h"
#include "realwindow/dialog_watcher.h"
#include "server_test_support.h"

namespace {

using servertest::Tree;

// The tests find every key by these ids, so they have to agree with the lists built into the DLLs.
// The plain, instrument and faulting DLLs are all looked up under this filter id, which is why
// registering one of them can replace or clear what another left.
constexpr GUID kFilterClsid = {0x3A7C1E52, 0x9B04, 0x4D6F, {0xA1, 0xC8, 0x52, 0xE0, 0x7B, 0x9D, 0x4F, 0x10}};
constexpr GUID kPageClsid = {0x6E2B9D84, 0x1F37, 0x4A05, {0xB9, 0xE2, 0x0C, 0x4D, 0x8A, 0x71, 0xE3, 0xB6}};
// The test lists' own classes.
constexpr GUID kTestFilterClsid = {0x5F0D2C71, 0x8E43, 0x4B19, {0x9C, 0x27, 0xD1, 0x6A, 0x40, 0xB3, 0x7E, 0x01}};
constexpr GUID kTestPageClsid = {0x5F0D2C71, 0x8E43, 0x4B19, {0x9C, 0x27, 0xD1, 0x6A, 0x40, 0xB3, 0x7E, 0x02}};
// The entry that registration passes over but unregistration must still clear away.
constexpr GUID kSkippedFilterClsid = {0x5F0D2C71, 0x8E43, 0x4B19, {0x9C, 0x27, 0xD1, 0x6A, 0x40, 0xB3, 0x7E, 0x03}};
constexpr GUID kSkippedPageClsid = {0x5F0D2C71, 0x8E43, 0x4B19, {0x9C, 0x27, 0xD1, 0x6A, 0x40, 0xB3, 0x7E, 0x04}};

std::string classKey(const GUID& clsid) { return "CLSID\\" + servertest::clsidString(clsid); }
// The filter mapper's own entry, apart from the class key: the tests expect it to hold nothing but
// the filter's name as default value.
std::string mapperKey(const GUID& clsid) { return "Filter\\" + servertest::clsidString(clsid); }
// Read beneath HKEY_LOCAL_MACHINE, where the other two paths are read beneath HKEY_CLASSES_ROOT,
// so this one has to spell out the Software\CLASSES part itself.
std::string softSynthKey(const GUID& clsid) {
  return "Software\\CLASSES\\TgxSoftSynths\\" + servertest::clsidString(clsid);
}

// The quotes keep a path with spaces together as one argument on regsvr32's command line.
std::string quoted(const char* unixPath) { return "\"" + servertest::windowsPath(unixPath) + "\""; }
// With /s regsvr32 shows no result box, which would otherwise wait for someone to close it. The
// return value is compared with 0 for success.
DWORD registerSilently(const char* dll) { return servertest::runRegsvr32("/s " + quoted(dll)); }
DWORD unregisterSilently(const char* dll) { return servertest::runRegsvr32("/u /s " + quoted(dll)); }

// Calls a DLL's registration export in this process, as regsvr32 does, so that the boxes it
// shows belong to this program, where the watcher answers them.
HRESULT callExport(const char* dll, const char* name) {
  // A DLL that does not load and an export that is not there both come back as E_FAIL, so a test
  // expecting S_OK fails instead of calling through a null pointer.
  HMODULE module = LoadLibraryA(servertest::windowsPath(dll).c_str());
  if (!module) return E_FAIL;
  // The step through void* keeps compilers from warning about a cast between unlike function
  // types.
  auto entry = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  const HRESULT result = entry ? entry() : E_FAIL;
  // Unloaded only after the export has returned, since its code lives in the module; the result is
  // a plain number and outlives it.
  FreeLibrary(module);
  return result;
}

// Spells a string value the way readTree reports it, with the stored terminator visible: "Both"
// becomes "SZ Both<00>". A value written without its NUL therefore compares unequal.
std::string sz(const std::string& text) { return "SZ " + text + "<00>"; }

// A class key as the class-key writer leaves it.
Tree classTree(const std::string& name, const char* dll) {
  // In a Tree a bare path stands for a key and maps to "key", while a path with a colon names a
  // value in that key. Nothing after the colon means the default value, so ":" alone is the
  // default value of the top key.
  return {{":", sz(name)},
          {"InprocServer32", "key"},
          {"InprocServer32:", sz(servertest::windowsPath(dll))},
          {"InprocServer32:ThreadingModel", sz("Both")}};
}

// The filter class key once the filter mapper has added the merit and the two pins of the
// setup record (audio of any subtype, neither rendered, zero nor many).
Tree filterTree(const std::string& name, const char* dll) {
  // The mapper writes into the same class key, so the expected content is the plain class tree
  // with its additions on top, not a tree of its own.
  Tree tree = classTree(name, dll);
  // 2097152 is 0x200000, the value of MERIT_DO_NOT_USE, which the merit search in the first test
  // confirms from the mapper's side.
  tree[":Merit"] = "DWORD 2097152";
  tree["Pins"] = "key";
  // Both pins have the same content except for the direction, 0 for input and 1 for output as in
  // PIN_DIRECTION.
  for (const auto& [pin, direction] : {std::pair{"Input", "0"}, std::pair{"Output", "1"}}) {
    const std::string key = std::string("Pins\\") + pin;
    tree[key] = "key";
    tree[key + ":AllowedMany"] = "DWORD 0";
    tree[key + ":AllowedZero"] = "DWORD 0";
    tree[key + ":Direction"] = std::string("DWORD ") + direction;
    tree[key + ":IsRendered"] = "DWORD 0";
    tree[key + "\\Types"] = "key";
    // The major type is a key and the subtype another key inside it. Neither holds a value, so
    // both are expected as bare keys.
    tree[key + "\\Types\\{73647561-0000-0010-8000-00AA00389B71}"] = "key";
    tree[key + "\\Types\\{73647561-0000-0010-8000-00AA00389B71}\\{00000000-0000-0000-0000-000000000000}"] = "key";
  }
  return tree;
}

// The names of the audio filters the filter mapper offers at a merit of at least minimumMerit
// with an audio input and an audio output pin.
std::vector<std::wstring> audioFilters(DWORD minimumMerit) {
  // Stays empty when the mapper cannot be created or the search fails, the same answer as when
  // nothing matches.
  std::vector<std::wstring> names;
  IFilterMapper2* mapper = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper)))) {
    return names;
  }
  // One pair of major type and subtype. The count of 1 passed with it below counts pairs, not
  // GUIDs, and the same pair serves for input and output.
  GUID types[2] = {MEDIATYPE_Audio, MEDIASUBTYPE_NULL};
  IEnumMoniker* filters = nullptr;
  // The search is not exact, so the null subtype acts as a wildcard, and the two TRUE arguments
  // ask for at least one input and one output pin. The pointer is checked as well because a search
  // that finds nothing can succeed without handing back an enumerator.
  if (SUCCEEDED(mapper->EnumMatchingFilters(&filters, 0, FALSE, minimumMerit, TRUE, 1, types, nullptr, nullptr,
                                            FALSE, TRUE, 1, types, nullptr, nullptr)) &&
      filters) {
    IMoniker* moniker = nullptr;
    // Next gives S_FALSE at the end of the list, which SUCCEEDED would accept, so the loop has to
    // compare with S_OK.
    while (filters->Next(1, &moniker, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        VARIANT name;
        VariantInit(&name);
        // push_back copies the characters into a wstring, which must happen before VariantClear
        // frees the BSTR.
        if (SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR) names.push_back(name.bstrVal);
        VariantClear(&name);
        bag->Release();
      }
      moniker->Release();
    }
    filters->Release();
  }
  mapper->Release();
  return names;
}

// Compares the whole name, so a filter whose name merely begins the same way does not count.
bool offered(const std::wstring& name, DWORD minimumMerit) {
  for (const std::wstring& candidate : audioFilters(minimumMerit)) {
    if (candidate == name) return true;
  }
  return false;
}

// Every test starts and ends with none of the six class ids registered. Clearing beforehand
// matters after a run that was broken off, and clearing afterwards keeps the prefix clean for
// other programs. COM is initialised for the filter mapper, which audioFilters creates in this
// process.
class Registration : public ::testing::Test {
protected:
  void SetUp() override {
    CoInitialize(nullptr);
    forgetEverything();
  }
  void TearDown() override {
    forgetEverything();
    CoUninitialize();
  }
  // The prefix as if nothing had ever been registered, whatever a failed test left.
  static void forgetEverything() {
    // A class id added to the tests has to join this list, or its keys leak from one test into the
    // next. Results are ignored because most of these keys usually do not exist.
    for (const GUID* clsid :
         {&kFilterClsid, &kPageClsid, &kTestFilterClsid, &kTestPageClsid, &kSkippedFilterClsid, &kSkippedPageClsid}) {
      RegDeleteTreeA(HKEY_CLASSES_ROOT, classKey(*clsid).c_str());
      RegDeleteTreeA(HKEY_CLASSES_ROOT, mapperKey(*clsid).c_str());
      RegDeleteTreeA(HKEY_LOCAL_MACHINE, softSynthKey(*clsid).c_str());
    }
  }
};

TEST_F(Registration, WritesTheClassKeysAndTheFilterMappersEntry) {
  // An assertion, not an expectation: after a failed registration the comparisons below would only
  // add noise.
  ASSERT_EQ(registerSilently(SPARLINK_DLL), 0u);
  // Whole trees are compared, so a value or subkey nobody expected fails the test just like a
  // missing one.
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, classKey(kFilterClsid)), filterTree("Orvik Lindrel DX", SPARLINK_DLL));
  // The property page is no filter, so the mapper adds nothing and the plain class tree is all
  // there is.
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, classKey(kPageClsid)), classTree("Orvik Lindrel DX_P", SPARLINK_DLL));
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, mapperKey(kFilterClsid)), (Tree{{":", sz("Orvik Lindrel DX")}}));
  EXPECT_FALSE(servertest::keyExists(HKEY_LOCAL_MACHINE, softSynthKey(kFilterClsid)));
  // Found at MERIT_DO_NOT_USE and not above it: exactly that merit.
  EXPECT_TRUE(offered(L"Orvik Lindrel DX", MERIT_DO_NOT_USE));
  // The minimum is inclusive: a filter of merit 2097152 is offered when 2097152 is asked for and
  // drops out at 2097153.
  EXPECT_FALSE(offered(L"Orvik Lindrel DX", MERIT_DO_NOT_USE + 1));
}

#if defined(_WIN64)
TEST_F(Registration, LandsInThe64BitRegistryViewOnly) {
  // 32-bit hosts read the other view: they must not find a DLL they cannot load.
  ASSERT_EQ(registerSilently(SPARLINK_DLL), 0u);
  // The WOW64 flag picks the registry view outright, whatever the bitness of this program. Any
  // failure to open counts as absent.
  const auto inView = [](const std::string& path, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  };
  for (const std::string& path : {classKey(kFilterClsid), classKey(kPageClsid), mapperKey(kFilterClsid)}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(inView(path, KEY_WOW64_64KEY));
    EXPECT_FALSE(inView(path, KEY_WOW64_32KEY));
  }
}
#endif

TEST_F(Registration, TwiceGivesTheSameContentAndUnregisteringRemovesIt) {
  ASSERT_EQ(registerSilently(SPARLINK_DLL), 0u);
  // The first registration's content is the yardstick for the second, so this test needs no
  // expected tree and catches values that pile up or change on repetition.
  const Tree filter = servertest::readTree(HKEY_CLASSES_ROOT, classKey(kFilterClsid));
  const Tree page = servertest::readTree(HKEY_CLASSES_ROOT, classKey(kPageClsid));
  const Tree mapper = servertest::readTree(HKEY_CLASSES_ROOT, mapperKey(kFilterClsid));
  ASSERT_EQ(registerSilently(SPARLINK_DLL), 0u);
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, classKey(kFilterClsid)), filter);
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, classKey(kPageClsid)), page);
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, mapperKey(kFilterClsid)), mapper);

  ASSERT_EQ(unregisterSilently(SPARLINK_DLL), 0u);
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(kFilterClsid)));
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(kPageClsid)));
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, mapperKey(kFilterClsid)));
  // Asks the mapper as well as the registry, at the lowest merit that found the filter when it was
  // registered.
  EXPECT_FALSE(offered(L"Orvik Lindrel DX", MERIT_DO_NOT_USE));

  // Nothing left to remove: it still succeeds, and no box holds regsvr32 up.
  EXPECT_EQ(unregisterSilently(SPARLINK_DLL), 0u);
}

TEST_F(Registration, WithoutSilenceRegsvr32ReportsSuccess) {
  // Wine's regsvr32 reports on its output where Windows' shows a box.
  std::string printed;
  // No /s here, since the message is what is being tested.
  ASSERT_EQ(servertest::runRegsvr32(quoted(SPARLINK_DLL), &printed), 0u);
  EXPECT_NE(printed.find("Successfully registered DLL '" + servertest::windowsPath(SPARLINK_DLL) + "'"),
            std::string::npos)
      << printed;
  EXPECT_TRUE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(kFilterClsid)));
  ASSERT_EQ(servertest::runRegsvr32("/u " + quoted(SPARLINK_DLL), &printed), 0u);
  // This text does not contain "Successfully registered", nor the other way round, so neither
  // check can be satisfied by the opposite message.
  EXPECT_NE(printed.find("Successfully unregistered DLL"), std::string::npos) << printed;
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(kFilterClsid)));
}

TEST_F(Registration, AnEmptyListIsReportedAndRegistersNothing) {
  // The watcher has to exist before the export is called: the box blocks this thread until it is
  // answered, so nothing after the call could answer it.
  realwindow::DialogWatcher watcher({.title = "Sparlink Bridge Error"});
  // An empty list is reported to the user but is not a failure to the caller, hence S_OK.
  ASSERT_EQ(callExport(SPARLINK_EMPTY_DLL, "DllRegisterServer"), S_OK);
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(report.texts, (servertest::Texts{"The Sparlink Bridge could not find any VST plug-ins on your system. "
                                             "Please run the config utility again and make sure the search paths are "
                                             "correct.",
                                             "OK"}));
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(kFilterClsid)));
  EXPECT_EQ(unregisterSilently(SPARLINK_EMPTY_DLL), 0u);
}

TEST_F(Registration, LongNamesAreCutToFitTheNameBuffers) {
  const std::string full =
      "VST Orvik Lindrel DX with a display name far longer than the sixty-four bytes a registered name may have";
  ASSERT_EQ(registerSilently(SPARLINK_LONG_NAME_DLL), 0u);
  // The name buffer holds 64 bytes, 63 characters and the NUL.
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, classKey(kTestFilterClsid)),
            filterTree(full.substr(0, 63), SPARLINK_LONG_NAME_DLL));
  // The page's suffix has to fit the same 63 characters, so its base gives up two more: 61 + 2 =
  // 63.
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, classKey(kTestPageClsid)),
            classTree(full.substr(0, 61) + "_P", SPARLINK_LONG_NAME_DLL));
  // The mapper's name is the page name cut at its last underscore. It therefore ends at 61
  // characters, two short of the filter's class name, although no suffix shows.
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, mapperKey(kTestFilterClsid)), (Tree{{":", sz(full.substr(0, 61))}}));
  ASSERT_EQ(unregisterSilently(SPARLINK_LONG_NAME_DLL), 0u);
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(kTestFilterClsid)));
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(kTestPageClsid)));
}

TEST_F(Registration, AnInstrumentHasTheSoftSynthKeyUntilItIsRegisteredAsAnEffect) {
  ASSERT_EQ(registerSilently(SPARLINK_INSTRUMENT_DLL), 0u);
  EXPECT_EQ(servertest::readTree(HKEY_LOCAL_MACHINE, softSynthKey(kFilterClsid)),
            (Tree{{":Description", sz("VST Orvik Lindrel DX")},
                  {":HelpFilePath", "SZ blah.hlp"},  // 8 bytes, no terminator
                  {":HelpFileTopic", "DWORD 1"}}));
  // The "VST " prefix carries over to the page name, in front of the "_P" suffix.
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, classKey(kPageClsid)),
            classTree("VST Orvik Lindrel DX_P", SPARLINK_INSTRUMENT_DLL));
  // Unregistering leaves the soft-synth key; registering the effect removes it.
  ASSERT_EQ(unregisterSilently(SPARLINK_INSTRUMENT_DLL), 0u);
  EXPECT_TRUE(servertest::keyExists(HKEY_LOCAL_MACHINE, softSynthKey(kFilterClsid)));
  // Works because both DLLs register the same filter id: the effect finds the instrument's
  // leftover key under its own name.
  ASSERT_EQ(registerSilently(SPARLINK_DLL), 0u);
  EXPECT_FALSE(servertest::keyExists(HKEY_LOCAL_MACHINE, softSynthKey(kFilterClsid)));
}

TEST_F(Registration, AnEntryLeftOutOfRegistrationIsStillUnregistered) {
  ASSERT_EQ(registerSilently(SPARLINK_SKIPPED_DLL), 0u);
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, classKey(kTestPageClsid)),
            classTree("Registered Test Entry_P", SPARLINK_SKIPPED_DLL));
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(kSkippedFilterClsid)));
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(kSkippedPageClsid)));

  // What an earlier registration of it left, subkeys and all.
  HKEY stale = nullptr;
  // RegCreateKeyA makes the missing keys on the way, so this one call leaves a class key two
  // levels deep, which a deletion without recursion could not remove.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, (classKey(kSkippedFilterClsid) + "\\InprocServer32\\Deeper").c_str(), &stale),
            ERROR_SUCCESS);
  RegCloseKey(stale);
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, classKey(kSkippedPageClsid).c_str(), &stale), ERROR_SUCCESS);
  RegCloseKey(stale);

  ASSERT_EQ(unregisterSilently(SPARLINK_SKIPPED_DLL), 0u);
  // The registered pair and the skipped pair are both checked, so unregistration must walk the
  // whole list and not just the entries that registration accepts.
  for (const GUID* clsid : {&kTestFilterClsid, &kTestPageClsid, &kSkippedFilterClsid, &kSkippedPageClsid}) {
    EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, classKey(*clsid))) << servertest::clsidString(*clsid);
  }
}

TEST_F(Registration, AFaultingCreationIsReportedAndTheWorkGoesOn) {
  {
    // The braces end this watcher before the next one starts, so each deals with one dialog only.
    // It tries Escape and the close box before OK, and the report tells whether the dialog
    // survived both.
    realwindow::DialogWatcher watcher({.title = "Sparlink Bridge: Serious error", .tryEscapeAndClose = true});
    // The fault is caught and shown to the user, and the export still returns S_OK.
    ASSERT_EQ(callExport(SPARLINK_FAULTING_DLL, "DllRegisterServer"), S_OK);
    const realwindow::DialogReport report = watcher.wait();
    EXPECT_EQ(report.error, "");
    EXPECT_TRUE(report.stayedAfterEscape);
    EXPECT_TRUE(report.stayedAfterClose);
    EXPECT_EQ(report.texts, servertest::loadFailureTexts("Orvik Lindrel DX"));
  }
  // The class keys come before the creation; the filter mapper's entry never came.
  EXPECT_EQ(servertest::readTree(HKEY_CLASSES_ROOT, classKey(kFilterClsid)),
            classTree("Orvik Lindrel DX", SPARLINK_FAULTING_DLL));
  // Creating the filter comes before its mapper entry is written, so the fault leaves the class
  // keys alone in place.
  EXPECT_FALSE(servertest::keyExists(HKEY_CLASSES_ROOT, mapperKey(kFilterClsid)));

  {
    realwindow::DialogWatcher watcher({.title = "Sparlink Bridge - Exception", .tryEscapeAndClose = true});
    // The same fault met while unregistering brings up the other dialog, the exception report, and
    // again the caller gets S_OK.
    ASSERT_EQ(callExport(SPARLINK_FAULTING_DLL, "DllUnregisterServer"), S_OK);
    const realwindow::DialogReport report = watcher.wait();
    EXPECT_EQ(report.error, "");
    EXPECT_TRUE(report.stayedAfterEscape);
    EXPECT_TRUE(report.stayedAfterClose);
    // The class object's lookup wrote the record last: the fault came after it, in the creation.
    EXPECT_EQ(report.texts,
              servertest::exceptionReportTexts("DllGetClassObject", "Factory checked OK, returning (plug)"));
  }
}

}  // namespace
