// The test source with the given samples, the filter and the test sink (or a renderer of the
// test's), connected in Wine's graph.
#pragma once

#include <control.h>
#include <uuids.h>

#include <utility>
#include <vector>

#include "filter_fixture.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

namespace filter_test {

struct SourceToSink {
  // renderer: taken instead of the test sink (which is then null); the object keeps a reference.
  SourceToSink(DxPlugFilter* filter, const AM_MEDIA_TYPE& type, std::vector<testfilters::SourceSample> samples,
               IBaseFilter* renderer = nullptr) {
    source = testfilters::TestSourceFilter::Create(type, std::move(samples));
    if (renderer) {
      end = renderer;
      end->AddRef();
    } else {
      sink = testfilters::TestSinkFilter::Create(
          [](const AM_MEDIA_TYPE& offered) { return IsEqualGUID(offered.majortype, MEDIATYPE_Audio) != 0; });
      end = sink;
    }
    IBaseFilter* base = nullptr;
    filter->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base));
    graph.add(base, L"Orvik Lindrel DX");
    base->Release();
    graph.add(source, L"Source");
    graph.add(end, L"Sink");
    IPin* input = nullptr;
    filter->GetPin(0)->NonDelegatingQueryInterface(IID_IPin, reinterpret_cast<void**>(&input));
    IPin* output = nullptr;
    filter->GetPin(1)->NonDelegatingQueryInterface(IID_IPin, reinterpret_cast<void**>(&output));
    IPin* endInput = firstPin(end, PINDIR_INPUT);
    connected = endInput && graph.connect(source->OutputPin(), input) == S_OK && graph.connect(output, endInput) == S_OK;
    input->Release();
    output->Release();
    if (endInput) endInput->Release();
    graph.get()->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  }
  ~SourceToSink() {
    graph.stop();
    if (control) control->Release();
    source->Release();
    end->Release();
  }
  Graph graph;
  testfilters::TestSourceFilter* source = nullptr;
  testfilters::TestSinkFilter* sink = nullptr;
  IBaseFilter* end = nullptr;  // the sink or the renderer
  IMediaControl* control = nullptr;
  bool connected = false;
};

}  // namespace filter_test
