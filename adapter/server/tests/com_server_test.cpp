// The adapter as a DirectX host meets it: DllGetClassObject's reports of a class it does not
// have, and, once regsvr32 has registered it, the filter made by CoCreateInstance from this
// separate program, with the live-object count seen through the shared window classes.
#include <windows.h>
#include <dshow.h>
#include <medparam.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_texts.h"
#include "host/panel_link.h"
#include "filter/ui_callback_setter.h"
#include "realwindow/dialog_watcher.h"
#include "server_test_support.h"

namespace {

// The class identifiers are written out here rather than taken from the adapter, so a change on
// its side makes these tests fail instead of following along.
constexpr GUID kFilterClsid = {0x3A7C1E52, 0x9B04, 0x4D6F, {0xA1, 0xC8, 0x52, 0xE0, 0x7B, 0x9D, 0x4F, 0x10}};
constexpr GUID kPageClsid = {0x6E2B9D84, 0x1F37, 0x4A05, {0xB9, 0xE2, 0x0C, 0x4D, 0x8A, 0x71, 0xE3, 0xB6}};
constexpr GUID kUnknownClsid = {0x0B1E55ED, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
constexpr GUID kSoftSynthA = {0x47E8C0B9, 0xD251, 0x4A3E, {0xBF, 0x16, 0x9C, 0x0D, 0x72, 0xE4, 0xA5, 0x3F}};
constexpr GUID kSoftSynthB = {0xC9A2F6D4, 0x3E18, 0x4B70, {0x8D, 0x5C, 0x21, 0xF0, 0xB7, 0xE6, 0x94, 0x3A}};

using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

// The step through void* avoids compiler warnings about casting between unrelated function types.
GetClassObject classObjectEntry(HMODULE module) {
  return reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
}

std::string classKey(const GUID& clsid) { return "CLSID\\" + servertest::clsidString(clsid); }

TEST(ComServer, AClassItDoesNotHaveIsReportedByItsRegisteredName) {
  // 100 characters, so that the third case meets the limit: the box shows the first 63.
  const std::string longName(100, 'L');
  struct Case {
    const char* registeredName;  // null: not registered
    std::string shown;
  } cases[] = {{nullptr, "(unknown)"}, {"Another Maker's Filter", "Another Maker's Filter"}, {longName.c_str(), longName.substr(0, 63)}};
  HMODULE module = LoadLibraryA(servertest::windowsPath(SPARLINK_DLL).c_str());
  ASSERT_NE(module, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Removes what the previous case or an interrupted run left, so the null case really starts
    // with an unregistered class.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, classKey(kUnknownClsid).c_str());
    if (c.registeredName) {
      // RegSetValueA creates the key if needed and writes its default value, which is where a
      // class keeps its name.
      ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, classKey(kUnknownClsid).c_str(), REG_SZ, c.registeredName, 0),
                ERROR_SUCCESS);
    }
    // The watcher has to stand before the call, because the message box is modal and
    // DllGetClassObject does not return until it is closed.
    realwindow::DialogWatcher watcher({.title = "Sparlink Bridge Error"});
    // A non-null start shows that the failing call clears the pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(classObjectEntry(module)(kUnknownClsid, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    const realwindow::DialogReport report = watcher.wait();
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(report.error, "");
    EXPECT_EQ(report.texts, (servertest::Texts{servertest::unavailableText(c.shown), "OK"}));
  }
  RegDeleteTreeA(HKEY_CLASSES_ROOT, classKey(kUnknownClsid).c_str());
  FreeLibrary(module);
}

TEST(ComServer, AnEmptyListGivesBothBoxesInTurn) {
  HMODULE module = LoadLibraryA(servertest::windowsPath(SPARLINK_EMPTY_DLL).c_str());
  ASSERT_NE(module, nullptr);
  // Both watchers are set up first, since the two boxes come up within the one call below and are
  // told apart by their titles.
  realwindow::DialogWatcher first({.title = "DX Proxy Error"});
  realwindow::DialogWatcher second({.title = "Sparlink Bridge Error"});
  void* object = reinterpret_cast<void*>(1);
  // Even the filter's own class is unknown to this build, since its list holds no entry to match;
  // hence the second box.
  EXPECT_EQ(classObjectEntry(module)(kFilterClsid, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  const realwindow::DialogReport proxy = first.wait();
  const realwindow::DialogReport bridge = second.wait();
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(proxy.texts, (servertest::Texts{"DX proxy: couldn't find any VST plug-ins, or config load failed.", "OK"}));
  EXPECT_EQ(bridge.texts, (servertest::Texts{servertest::unavailableText("(unknown)"), "OK"}));
  FreeLibrary(module);
}

TEST(ComServer, APluginLibraryOfTheOtherArchitectureBesideItGivesTheLoadFailureBox) {
  // Installed as a user would by mistake: this build's adapter with the other build's plug-in.
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // The process id keeps runs at the same time apart. The trailing backslash lets the file names
  // be appended directly.
  const std::string folder = std::string(temp) + "sparlink-other-arch-" + std::to_string(GetCurrentProcessId()) + "\\";
  // A folder left by an earlier run with the same id is reused; the copies below overwrite what is
  // in it.
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::string adapterCopy = folder + "sparlink.dll";
  const std::string pluginCopy = folder + "Orvik_Lindrel.dll";
  ASSERT_TRUE(CopyFileA(servertest::windowsPath(SPARLINK_DLL).c_str(), adapterCopy.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(servertest::windowsPath(TEST_PLUGIN_OTHER_ARCH).c_str(), pluginCopy.c_str(), FALSE));

  // The copy is loaded, not the original, because the adapter looks for the plug-in library in the
  // folder of its own module.
  HMODULE module = LoadLibraryA(adapterCopy.c_str());
  ASSERT_NE(module, nullptr);
  IClassFactory* factory = nullptr;
  // The class object is still served: the plug-in's failure shows only when a filter is created.
  ASSERT_EQ(classObjectEntry(module)(kFilterClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
  realwindow::DialogWatcher watcher({.title = "Sparlink Bridge Error", .button = "OK"});
  IBaseFilter* filter = nullptr;
  // Creation succeeds although the plug-in did not load; the user learns of it from the box alone.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_EQ(report.error, "");
  EXPECT_EQ(report.texts, (servertest::Texts{"The following VST plug-in failed to load:-  " + pluginCopy, "OK"}));
  // Nothing of the other architecture was mapped, and the filter is still there to pass audio on.
  EXPECT_EQ(GetModuleHandleA(pluginCopy.c_str()), nullptr);
  ASSERT_NE(filter, nullptr);
  filter->Release();
  factory->Release();
  // The adapter has to be unloaded before its copy can be deleted, and the folder removed last, as
  // it must be empty.
  FreeLibrary(module);
  DeleteFileA(pluginCopy.c_str());
  DeleteFileA(adapterCopy.c_str());
  RemoveDirectoryA(folder.c_str());
}

// Registration is done once for the whole suite, because it changes the machine's registry and
// starts regsvr32, while COM is initialised and closed around each test.
class RegisteredFilter : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // /s keeps regsvr32 from showing its own result box, which would wait for someone to close it.
    ASSERT_EQ(servertest::runRegsvr32("/s \"" + servertest::windowsPath(SPARLINK_DLL) + "\""), 0u);
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(servertest::runRegsvr32("/u /s \"" + servertest::windowsPath(SPARLINK_DLL) + "\""), 0u);
  }
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }

  // Goes through COM's registry lookup, so it works only while the class keys are in place. The
  // caller owns the reference.
  static IBaseFilter* createFilter() {
    IBaseFilter* filter = nullptr;
    EXPECT_EQ(CoCreateInstance(kFilterClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&filter)),
              S_OK);
    return filter;
  }

  // The shared window classes exist exactly while some object of the adapter lives.
  static bool resourcesLoaded() {
    // GetModuleHandleA takes no reference and gives null when COM has unloaded the DLL, which
    // counts as not loaded.
    HMODULE adapter = GetModuleHandleA("sparlink.dll");
    WNDCLASSA info;
    return adapter && GetClassInfoA(adapter, "PanelWndClass", &info) && GetClassInfoA(adapter, "PlugWndClass", &info) &&
           GetClassInfoA(adapter, "WrapperWndClass", &info);
  }
};

TEST_F(RegisteredFilter, ServesItsInterfacesAndRefusesOthers) {
  IBaseFilter* filter = createFilter();
  ASSERT_NE(filter, nullptr);
  struct Case {
    const char* name;
    const GUID* iid;
    bool served;
  } cases[] = {
      {"IUnknown", &IID_IUnknown, true},
      {"IBaseFilter", &IID_IBaseFilter, true},
      {"IMediaFilter", &IID_IMediaFilter, true},
      {"IPersist", &IID_IPersist, true},
      {"IPersistStream", &IID_IPersistStream, true},
      {"ISpecifyPropertyPages", &IID_ISpecifyPropertyPages, true},
      {"IMediaParams", &IID_IMediaParams, true},
      {"IMediaParamInfo", &IID_IMediaParamInfo, true},
      {"IAMovieSetup", &IID_IAMovieSetup, true},
      {"IPanelLink", &IID_IPanelLink, true},
      {"UI-callback setter", &IID_IUICallbackSetter, true},
      {"notification stub", &IID_INotificationStub, true},
      {"soft-synth A (instruments only)", &kSoftSynthA, false},
      {"soft-synth B (instruments only)", &kSoftSynthB, false},
      {"IPropertyPage", &IID_IPropertyPage, false},
      {"IClassFactory", &IID_IClassFactory, false},
      {"IDispatch", &IID_IDispatch, false},
      {"IPin", &IID_IPin, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The refused cases check that this value is replaced by null.
    IUnknown* part = reinterpret_cast<IUnknown*>(1);
    const HRESULT result = filter->QueryInterface(*c.iid, reinterpret_cast<void**>(&part));
    if (c.served) {
      ASSERT_EQ(result, S_OK);
      ASSERT_NE(part, nullptr);
      part->Release();
    } else {
      EXPECT_EQ(result, E_NOINTERFACE);
      EXPECT_EQ(part, nullptr);
    }
  }
  // Zero shows that each interface handed out above shared the filter's one count and was given
  // back.
  EXPECT_EQ(filter->Release(), 0u);
}

TEST_F(RegisteredFilter, HasTwoPinsItsClassAndItsPage) {
  IBaseFilter* filter = createFilter();
  ASSERT_NE(filter, nullptr);
  // The order is part of the check: the enumerator has to give the input pin first.
  struct PinCase {
    const wchar_t* name;
    PIN_DIRECTION direction;
  } expected[] = {{L"Input Pin", PINDIR_INPUT}, {L"Primary Out", PINDIR_OUTPUT}};
  IEnumPins* pins = nullptr;
  ASSERT_EQ(filter->EnumPins(&pins), S_OK);
  std::vector<IPin*> found;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) found.push_back(pin);
  // The pins outlive their enumerator, as Next gave each with a reference of its own that the loop
  // below returns.
  pins->Release();
  ASSERT_EQ(found.size(), 2u);
  for (size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(i);
    PIN_INFO info = {};
    ASSERT_EQ(found[i]->QueryPinInfo(&info), S_OK);
    EXPECT_EQ(std::wstring(info.achName), expected[i].name);
    EXPECT_EQ(info.dir, expected[i].direction);
    EXPECT_EQ(info.pFilter, filter);
    // QueryPinInfo adds a reference to the filter it reports; without this release the final count
    // would not reach 0.
    if (info.pFilter) info.pFilter->Release();
    LPWSTR id = nullptr;
    ASSERT_EQ(found[i]->QueryId(&id), S_OK);
    // The pin's id is the same text as its name, which is why the name can be passed to FindPin
    // below.
    EXPECT_EQ(std::wstring(id), expected[i].name);
    CoTaskMemFree(id);
    IPin* byName = nullptr;
    ASSERT_EQ(filter->FindPin(expected[i].name, &byName), S_OK);
    // FindPin must give the very object the enumerator gave, not another one with the same name.
    EXPECT_EQ(byName, found[i]);
    byName->Release();
    found[i]->Release();
  }
  IPin* none = reinterpret_cast<IPin*>(1);
  EXPECT_EQ(filter->FindPin(L"Out 1", &none), VFW_E_NOT_FOUND);

  CLSID clsid = {};
  ASSERT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kFilterClsid));

  ISpecifyPropertyPages* pages = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)), S_OK);
  CAUUID list = {};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  ASSERT_EQ(list.cElems, 1u);
  EXPECT_TRUE(IsEqualCLSID(list.pElems[0], kPageClsid));
  // The array was allocated by GetPages and is the caller's to free.
  CoTaskMemFree(list.pElems);
  pages->Release();
  EXPECT_EQ(filter->Release(), 0u);
}

// An outer object that hands out its inner filter's interfaces and counts what it is given.
struct OuterObject : IUnknown {
  LONG references = 1;
  IUnknown* inner = nullptr;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override {
    // IUnknown is answered here and not passed on, because an aggregate must show one identity,
    // that of the outer object.
    if (IsEqualIID(iid, IID_IUnknown)) {
      *result = this;
      AddRef();
      return S_OK;
    }
    // Needs inner to be set, so nothing may ask for another interface before the aggregated
    // creation has succeeded.
    return inner->QueryInterface(iid, result);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
};

TEST_F(RegisteredFilter, AggregatedItsInterfacesSpeakForTheOuterObject) {
  OuterObject outer;
  IBaseFilter* refused = reinterpret_cast<IBaseFilter*>(1);
  // With an outer object, asking for anything but IUnknown breaks COM's aggregation rule and is
  // refused.
  EXPECT_EQ(CoCreateInstance(kFilterClsid, &outer, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                             reinterpret_cast<void**>(&refused)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(refused, nullptr);

  // Stores the inner object's own unknown in outer.inner. It is the only handle on the inner
  // object's lifetime.
  ASSERT_EQ(CoCreateInstance(kFilterClsid, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&outer.inner)),
            S_OK);
  // Creation must not leave a reference on the outer object; if the inner one held its owner, the
  // two would keep each other alive.
  EXPECT_EQ(outer.references, 1);
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(outer.inner->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  // The reference for the filter interface was counted on the outer object, not on the inner one.
  EXPECT_EQ(outer.references, 2);
  IUnknown* identity = nullptr;
  ASSERT_EQ(filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  // Asking a part for IUnknown leads back to the outer object, so a host cannot tell that there
  // are two.
  EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
  identity->Release();
  filter->Release();
  EXPECT_EQ(outer.references, 1);
  // Comes last, after the parts have been released, and ends the inner object.
  EXPECT_EQ(outer.inner->Release(), 0u);
}

TEST_F(RegisteredFilter, ResourcesLiveWithTheFirstObjectUntilTheLast) {
  // Registration has already run, but in regsvr32's process, and the earlier tests must have
  // released their filters.
  EXPECT_FALSE(resourcesLoaded());
  IBaseFilter* filter = createFilter();
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(resourcesLoaded());
  IPropertyPage* page = nullptr;
  ASSERT_EQ(CoCreateInstance(kPageClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                             reinterpret_cast<void**>(&page)),
            S_OK);
  // The first object goes while the second lives, so the resources follow the total count and not
  // the object that loaded them.
  filter->Release();
  EXPECT_TRUE(resourcesLoaded());
  page->Release();
  EXPECT_FALSE(resourcesLoaded());
  // And again for the next host session.
  filter = createFilter();
  ASSERT_NE(filter, nullptr);
  // The resources load again after having been freed completely, so the loading is not something
  // done once per process.
  EXPECT_TRUE(resourcesLoaded());
  filter->Release();
  EXPECT_FALSE(resourcesLoaded());
}

}  // namespace
