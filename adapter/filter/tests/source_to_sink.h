// The test source with the given samples, the filter and the test sink, connected in Wine's graph.
#pragma once

#include <uuids.h>

#include <utility>
#include <vector>

#include "filter_fixture.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

namespace filter_test {

// Builds the whole chain in the constructor; tests check connected before they run the graph. The
// filter stays the caller's, while the references to source and sink are released here.
struct SourceToSink {
  SourceToSink(DxPlugFilter* filter, const AM_MEDIA_TYPE& type, std::vector<testfilters::SourceSample> samples) {
    source = testfilters::TestSourceFilter::Create(type, std::move(samples));
    sink = testfilters::TestSinkFilter::Create(
        [](const AM_MEDIA_TYPE& offered) { return IsEqualGUID(offered.majortype, MEDIATYPE_Audio) != 0; });
    IBaseFilter* base = nullptr;
    // The query returns a counted reference, given back once the graph has been handed the filter.
    filter->NonDelegatingQueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base));
    graph.add(base, L"Orvik Lindrel DX");
    base->Release();
    graph.add(source, L"Source");
    graph.add(sink, L"Sink");
    IPin* input = nullptr;
    filter->GetPin(0)->NonDelegatingQueryInterface(IID_IPin, reinterpret_cast<void**>(&input));
    IPin* output = nullptr;
    filter->GetPin(1)->NonDelegatingQueryInterface(IID_IPin, reinterpret_cast<void**>(&output));
    // The output link is tried only after the input link succeeded.
    connected = graph.connect(source->OutputPin(), input) == S_OK && graph.connect(output, sink->InputPin()) == S_OK;
    input->Release();
    output->Release();
  }
  // Stops the graph before source and sink are released; the graph member itself is destroyed
  // after this body.
  ~SourceToSink() {
    graph.stop();
    source->Release();
    sink->Release();
  }
  Graph graph;
  testfilters::TestSourceFilter* source = nullptr;
  testfilters::TestSinkFilter* sink = nullptr;
  bool connected = false;
};

}  // namespace filter_test
