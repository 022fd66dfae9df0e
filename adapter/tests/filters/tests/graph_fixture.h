// What the filter-graph tests share: COM for the test, a counted interface pointer, and a Wine
// filter graph with a test source and a test sink in it.
#pragma once

#include <windows.h>
#include <control.h>
#include <strmif.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "audio_types.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

namespace testfilters {

// Holds one reference and releases it.
template <class T>
class Ref {
public:
  Ref() = default;
  explicit Ref(T* held) : pointer(held) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { reset(); }
  void reset() {
    if (pointer) pointer->Release();
    pointer = nullptr;
  }
  T** out() {
    reset();
    return &pointer;
  }
  void** outVoid() { return reinterpret_cast<void**>(out()); }
  T* get() const { return pointer; }
  T* operator->() const { return pointer; }
  explicit operator bool() const { return pointer != nullptr; }

private:
  T* pointer = nullptr;
};

// The answer of QueryInterface, releasing what it hands out.
inline HRESULT queryResult(IUnknown* object, REFIID iid) {
  IUnknown* result = nullptr;
  HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&result));
  if (result) result->Release();
  return hr;
}

// The object's reference count, measured by one AddRef and Release.
inline ULONG referenceCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

inline TypePredicate acceptAll() {
  return [](const AM_MEDIA_TYPE&) { return true; };
}

inline TypePredicate acceptOnly(const AM_MEDIA_TYPE& wanted) {
  dshowbase::CMediaType copy(wanted);
  return [copy](const AM_MEDIA_TYPE& type) { return dshowbase::MediaTypesEqual(type, copy); };
}

class GraphTest : public ::testing::Test {
protected:
  // Generous: the graph is driven by threads that Wine schedules.
  static constexpr DWORD kWaitMilliseconds = 20000;

  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                     graph.outVoid()));
    ASSERT_EQ(S_OK, graph->QueryInterface(IID_IMediaControl, control.outVoid()));
  }

  void TearDown() override {
    if (control) control->Stop();
    control.reset();
    graph.reset();
    if (source) source->Release();
    if (sink) sink->Release();
    source = nullptr;
    sink = nullptr;
    CoUninitialize();
  }

  // Adds a source offering type with samples and a sink accepting what accepts accepts.
  void addFilters(const AM_MEDIA_TYPE& type, std::vector<SourceSample> samples, TypePredicate accepts,
                  std::vector<dshowbase::CMediaType> sinkOffers = {}) {
    source = TestSourceFilter::Create(type, std::move(samples));
    sink = TestSinkFilter::Create(std::move(accepts), std::move(sinkOffers));
    ASSERT_EQ(S_OK, graph->AddFilter(source, L"Source"));
    ASSERT_EQ(S_OK, graph->AddFilter(sink, L"Sink"));
  }

  HRESULT connect(const AM_MEDIA_TYPE* type) { return graph->ConnectDirect(source->OutputPin(), sink->InputPin(), type); }

  Ref<IGraphBuilder> graph;
  Ref<IMediaControl> control;
  TestSourceFilter* source = nullptr;
  TestSinkFilter* sink = nullptr;
};

}  // namespace testfilters
