// The class objects in process: which interfaces they serve, the live-object count with the
// shared resources loaded by the first factory and freed by the last object, memory running
// out, aggregation, and the page's own answers.
#include <windows.h>
#include <ocidl.h>
#include <strmif.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "host/panel_link.h"
#include "host/ui_resources.h"
#include "server/adapter_globals.h"

// Allocations through the non-throwing new fail while this is set, as they would with no
// memory left.
static std::atomic<bool> failAllocations{false};

// Replaces the non-throwing new for the whole test program, so the adapter code linked into it
// meets the failure too. A size of zero still gets one byte, so null means failure and nothing
// else.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failAllocations) return nullptr;
  return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (failAllocations) return nullptr;
  return std::malloc(size ? size : 1);
}

namespace {

// True only with all three window classes registered for the module; they stand in these tests for
// the shared resources as a whole.
bool resourcesLoaded() {
  WNDCLASSA info;
  return GetClassInfoA(adapter::module, "PanelWndClass", &info) && GetClassInfoA(adapter::module, "PlugWndClass", &info) &&
         GetClassInfoA(adapter::module, "WrapperWndClass", &info);
}

// Not the opposite of resourcesLoaded: with one or two classes left over both give false, so a
// partial cleanup fails the tests as well.
bool noWindowClass() {
  WNDCLASSA info;
  return !GetClassInfoA(adapter::module, "PanelWndClass", &info) && !GetClassInfoA(adapter::module, "PlugWndClass", &info) &&
         !GetClassInfoA(adapter::module, "WrapperWndClass", &info);
}

// Each test starts and ends with no live object and no window class, so a leaked reference fails
// the test that caused it. TearDown resets the two flags before checking, because a test stopped
// by an ASSERT may have left them set.
class ClassFactories : public ::testing::Test {
protected:
  void SetUp() override {
    // The adapter's code runs inside the test program here, so the program's own handle serves as
    // the adapter's module and the plug-in path is derived from the program's folder.
    adapter::module = GetModuleHandleA(nullptr);
    adapter::buildDescriptorList();
    ASSERT_EQ(adapter::descriptors.size(), 1u);
    ASSERT_EQ(adapter::liveObjectCount, 0);
    ASSERT_TRUE(noWindowClass());
  }
  void TearDown() override {
    failAllocations = false;
    adapter::registering = 0;
    EXPECT_EQ(adapter::liveObjectCount, 0);
    EXPECT_TRUE(noWindowClass());
  }
  PlugDescriptor& entry() { return adapter::descriptors[0]; }

  // The caller owns the one reference returned. A failure is only recorded here and gives null, so
  // callers check the pointer before using it.
  IClassFactory* factory(const GUID& clsid) {
    IClassFactory* object = nullptr;
    EXPECT_EQ(DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&object)), S_OK);
    return object;
  }
};

TEST_F(ClassFactories, DescriptorOfTheEqualiser) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string expected = exe;
  expected = expected.substr(0, expected.rfind('\\') + 1) + "Orvik_Lindrel.dll";
  EXPECT_EQ(std::string(entry().libraryPath), expected);
  EXPECT_STREQ(entry().displayName, "Orvik Lindrel DX");
  // Built with an explicit length because "ORVIK_~1.DLL" is 12 characters, and the comparison then
  // does not rely on a NUL after them.
  EXPECT_EQ(std::string(entry().shortFileName, 12), "ORVIK_~1.DLL");
  EXPECT_EQ(entry().registerEntry, 1);
  EXPECT_EQ(entry().isSoftSynth, 0);
  EXPECT_EQ(entry().stereoOnly, 1);
  // Unloading is refused even though SetUp has just seen a live-object count of zero.
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
}

TEST_F(ClassFactories, ClassObjectsServeOnlyTheFactoryInterfaces) {
  const GUID refused = IID_IPersist;
  struct Case {
    const GUID* clsid;
    const GUID* iid;
    HRESULT expected;
    const char* step;  // the failure point's last step
  } cases[] = {
      {&entry().filterClsid, &IID_IClassFactory, S_OK, "Factory checked OK, returning (plug)"},
      {&entry().filterClsid, &IID_IUnknown, S_OK, "Factory checked OK, returning (plug)"},
      {&entry().filterClsid, &refused, E_NOINTERFACE, "Factory failed (plug)"},
      {&entry().pageClsid, &IID_IClassFactory, S_OK, "Factory OK (props)"},
      {&entry().pageClsid, &IID_IUnknown, S_OK, "Factory OK (props)"},
      {&entry().pageClsid, &IID_IPropertyPage, E_NOINTERFACE, "Factory failed (props)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // Starting from a non-null value proves that the refused cases write null, rather than leave
    // the pointer alone.
    IUnknown* object = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(DllGetClassObject(*c.clsid, *c.iid, reinterpret_cast<void**>(&object)), c.expected);
    EXPECT_STREQ(adapter::failurePoint.functionText, "DllGetClassObject");
    // The step text separates filter from page and success from refusal, so it shows which branch
    // answered as well as the result.
    EXPECT_STREQ(adapter::failurePoint.stepText, c.step);
    if (c.expected == S_OK) {
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(adapter::liveObjectCount, 1);
      EXPECT_TRUE(resourcesLoaded());
      object->Release();
    } else {
      EXPECT_EQ(object, nullptr);
    }
    // Holds for the refused cases too: a factory that was made but does not serve the interface
    // must not stay alive or keep the resources loaded.
    EXPECT_EQ(adapter::liveObjectCount, 0);
    EXPECT_TRUE(noWindowClass());
  }
}

// Follows the count through overlapping lifetimes: page factory 1, its page 2, factory released 1,
// second factory and filter 3, both released 1. Factories and the objects they make count alike,
// so neither kind may free the resources while the other lives.
TEST_F(ClassFactories, FirstFactoryLoadsTheResourcesAndTheLastObjectFreesThem) {
  IClassFactory* pages = factory(entry().pageClsid);
  ASSERT_NE(pages, nullptr);
  EXPECT_TRUE(resourcesLoaded());
  IPropertyPage* page = nullptr;
  ASSERT_EQ(pages->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&page)), S_OK);
  EXPECT_EQ(adapter::liveObjectCount, 2);
  pages->Release();
  EXPECT_EQ(adapter::liveObjectCount, 1);
  EXPECT_TRUE(resourcesLoaded());

  // A second factory while the page lives leaves the resources as they are.
  IClassFactory* filters = factory(entry().filterClsid);
  ASSERT_NE(filters, nullptr);
  adapter::registering = 1;  // no plug-in library is loaded
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(filters->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  EXPECT_EQ(adapter::liveObjectCount, 3);
  filters->Release();
  filter->Release();
  EXPECT_EQ(adapter::liveObjectCount, 1);
  EXPECT_TRUE(resourcesLoaded());
  // The last object goes here; TearDown then checks that the count is 0 and the window classes are
  // gone.
  page->Release();
}

// Scanners make and free objects on several threads: the count must come back to 0 exactly,
// and the page's resources must be there whenever one of its objects lives.
TEST_F(ClassFactories, ObjectsMadeOnManyThreadsKeepTheCountAndTheResources) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 3000;
  std::atomic<int> missing{0};
  auto churn = [&] {
    for (int i = 0; i < kRounds; ++i) {
      IClassFactory* pages = nullptr;
      if (DllGetClassObject(entry().pageClsid, IID_IClassFactory, reinterpret_cast<void**>(&pages)) != S_OK) {
        ++missing;
        continue;
      }
      if (!ui::shared.font) ++missing;
      pages->Release();
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(churn);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(adapter::liveObjectCount, 0);
}

TEST_F(ClassFactories, LockServerKeepsTheFactoryAlive) {
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  IClassFactory* pages = factory(entry().pageClsid);
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->LockServer(TRUE), S_OK);
  // Gives up the test's only reference. The pointer stays usable below solely because the lock
  // holds the factory.
  pages->Release();
  EXPECT_EQ(adapter::liveObjectCount, 1);
  // Unlocking lets go of the last hold and destroys the factory, so pages must not be touched
  // after this line.
  EXPECT_EQ(pages->LockServer(FALSE), S_OK);
  EXPECT_EQ(adapter::liveObjectCount, 0);
  CoUninitialize();
}

// Each class is tried twice: first the class object itself cannot be allocated, then it exists and
// only the object it should make cannot.
TEST_F(ClassFactories, OutOfMemoryGivesANullResult) {
  adapter::registering = 1;
  for (const GUID* clsid : {&entry().filterClsid, &entry().pageClsid}) {
    IUnknown* object = reinterpret_cast<IUnknown*>(1);
    // The flag is set around the one call under test, so the checks and the next factory run with
    // memory available.
    failAllocations = true;
    EXPECT_EQ(DllGetClassObject(*clsid, IID_IClassFactory, reinterpret_cast<void**>(&object)), E_OUTOFMEMORY);
    failAllocations = false;
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(adapter::liveObjectCount, 0);
    // A class object that could not be made must not leave the resources loaded behind it.
    EXPECT_TRUE(noWindowClass());

    IClassFactory* classObject = factory(*clsid);
    ASSERT_NE(classObject, nullptr);
    object = reinterpret_cast<IUnknown*>(1);
    failAllocations = true;
    EXPECT_EQ(classObject->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), E_OUTOFMEMORY);
    failAllocations = false;
    EXPECT_EQ(object, nullptr);
    // The 1 is the class object itself; the failed creation added nothing.
    EXPECT_EQ(adapter::liveObjectCount, 1);
    classObject->Release();
  }
}

// An outer object that counts the references its inner object forwards to it.
struct CountingOuter : IUnknown {
  // Starts at 1 for the test's own reference. Release never deletes, since the object lives on the
  // stack and the count is only read.
  LONG references = 1;
  // Refuses everything, so an interface obtained in the test can only have come from the inner
  // object.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** result) override {
    *result = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
};

TEST_F(ClassFactories, AggregatedObjectsHandOutTheirInnerUnknownOnly) {
  adapter::registering = 1;
  for (const GUID* clsid : {&entry().filterClsid, &entry().pageClsid}) {
    CountingOuter outer;
    IClassFactory* classObject = factory(*clsid);
    ASSERT_NE(classObject, nullptr);
    IUnknown* object = reinterpret_cast<IUnknown*>(1);
    // COM lets an aggregated object be created only through IUnknown, because the outer object
    // needs the inner one's own unknown; any other interface has to be refused.
    EXPECT_EQ(classObject->CreateInstance(&outer, IID_IPersist, reinterpret_cast<void**>(&object)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(adapter::liveObjectCount, 1);

    IUnknown* inner = nullptr;
    ASSERT_EQ(classObject->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
    // Released before the inner object is used, which shows that the object does not depend on its
    // factory staying alive.
    classObject->Release();
    // The loop runs over addresses inside the descriptor, so comparing pointers is enough to tell
    // the page's turn from the filter's.
    const GUID& served = clsid == &entry().pageClsid ? IID_IPropertyPage : IID_IBaseFilter;
    IUnknown* part = nullptr;
    ASSERT_EQ(inner->QueryInterface(served, reinterpret_cast<void**>(&part)), S_OK);
    EXPECT_EQ(outer.references, 2);  // the part's reference belongs to the outer object
    part->Release();
    EXPECT_EQ(outer.references, 1);
    // The inner unknown keeps its own count, apart from the references forwarded to the outer
    // object, so this single release ends the object.
    EXPECT_EQ(inner->Release(), 0u);
  }
}

// A filter's page link that records what the page told it.
struct RecordingLink : IPanelLink {
  LONG references = 1;
  PanelPage* linked = nullptr;
  int calls = 0;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override {
    if (IsEqualIID(iid, IID_IPanelLink) || IsEqualIID(iid, IID_IUnknown)) {
      *result = this;
      AddRef();
      return S_OK;
    }
    *result = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  HRESULT STDMETHODCALLTYPE LinkPage(PanelPage* page, IPanelLink** filterOut) override {
    ++calls;
    linked = page;
    if (filterOut) *filterOut = page ? this : nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetVstHost(VstHost** host) override {
    *host = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDescriptor(const PlugDescriptor** descriptor) override {
    *descriptor = nullptr;
    return S_OK;
  }
};

// An object without the link interface. Its counts are constants because the tests never look at
// them.
struct NoLink : IUnknown {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** result) override {
    *result = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

IPropertyPage* makePage(IClassFactory* pages) {
  IPropertyPage* page = nullptr;
  EXPECT_EQ(pages->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&page)), S_OK);
  return page;
}

// The page is 16 taller than the editor and at least 640 wide: 500 by 300 gives 640 by 316, while
// 800 by 600 keeps its width and gives 800 by 616.
TEST_F(ClassFactories, PageInfoGivesTheTitleAndTheSizeWithItsBar) {
  struct Case {
    int32_t width, height;
    LONG pageWidth, pageHeight;
  } cases[] = {{640, 437, 640, 453}, {500, 300, 640, 316}, {800, 600, 800, 616}};
  for (const Case& c : cases) {
    // The sizes go into the shared descriptor before the page is made, so each case gets a page of
    // its own.
    entry().editorWidth = c.width;
    entry().editorHeight = c.height;
    IClassFactory* pages = factory(entry().pageClsid);
    IPropertyPage* page = makePage(pages);
    pages->Release();
    PROPPAGEINFO info = {};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::wstring(info.pszTitle), L"Orvik Lindrel DX");
    EXPECT_EQ(info.size.cx, c.pageWidth);
    EXPECT_EQ(info.size.cy, c.pageHeight);
    EXPECT_EQ(std::wstring(info.pszDocString), L"");
    EXPECT_EQ(std::wstring(info.pszHelpFile), L"");
    EXPECT_EQ(info.dwHelpContext, 0u);
    // The strings belong to the caller, who frees them with COM's allocator.
    CoTaskMemFree(info.pszTitle);
    CoTaskMemFree(info.pszDocString);
    CoTaskMemFree(info.pszHelpFile);
    page->Release();
  }
}

TEST_F(ClassFactories, PageLinksThroughThePanelLinkAndIsDirtyUntilApplied) {
  IClassFactory* pages = factory(entry().pageClsid);
  IPropertyPage* page = makePage(pages);
  pages->Release();
  // A new page reports itself dirty before anything has been changed; Apply clears that.
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  RecordingLink first, second;
  NoLink none;
  IUnknown* objects[] = {&first};
  ASSERT_EQ(page->SetObjects(1, objects), S_OK);
  EXPECT_NE(first.linked, nullptr);
  // One reference is the test's and the other is held by the page for as long as it is linked.
  EXPECT_EQ(first.references, 2);

  // Refused objects leave the link in place.
  IUnknown* unlinkable[] = {&none};
  IUnknown* missing[] = {nullptr};
  // Three ways to be refused: an object without the link interface, a count of 1 with no array,
  // and an array holding null.
  EXPECT_EQ(page->SetObjects(1, unlinkable), E_NOINTERFACE);
  EXPECT_EQ(page->SetObjects(1, nullptr), E_POINTER);
  EXPECT_EQ(page->SetObjects(1, missing), E_POINTER);
  EXPECT_NE(first.linked, nullptr);
  // Still one call, so the refusals did not even unlink and link again.
  EXPECT_EQ(first.calls, 1);

  // Another filter: the first is unlinked and let go.
  objects[0] = &second;
  ASSERT_EQ(page->SetObjects(1, objects), S_OK);
  EXPECT_EQ(first.linked, nullptr);
  EXPECT_EQ(first.references, 1);
  EXPECT_NE(second.linked, nullptr);

  // A count of 0 is the request to let go, and here a null array is accepted.
  ASSERT_EQ(page->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(second.linked, nullptr);
  EXPECT_EQ(second.references, 1);

  // A page destroyed while linked unlinks itself.
  ASSERT_EQ(page->SetObjects(1, objects), S_OK);
  // The link is still in place at this release, without a SetObjects(0, nullptr) before it, so the
  // unlinking seen below comes from the page's destruction.
  page->Release();
  EXPECT_EQ(second.linked, nullptr);
  EXPECT_EQ(second.references, 1);
}

}  // namespace
