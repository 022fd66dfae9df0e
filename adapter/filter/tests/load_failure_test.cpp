// A filter whose plug-in library does not load, as the user meets it: the host wrapper's
// message box (answered by the watcher, which reads its words), then a filter with its input
// and one output that passes the stream on unchanged.
#include <windows.h>
#include <evcode.h>
#include <strmif.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_types.h"
#include "filter_fixture.h"
#include "host/vst_host.h"
#include "realwindow/dialog_watcher.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

using namespace filter_test;

TEST(FilterLoadFailure, AMissingPluginLeavesAPassThroughFilterWithOneOutput) {
  ComApartment apartment;
  adapter::module = GetModuleHandleA(nullptr);
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // The folder is never created, so the library cannot be found.
  const std::string missing = std::string(temp) + "No_Such_Folder\\Orvik_Lindrel.dll";
  PlugDescriptor entry = descriptorFor(missing);

  // Has to be watching before the filter is made: the message box holds up the constructor until
  // someone answers it.
  realwindow::DialogWatcher watcher({.title = "Sparlink Bridge Error", .button = "OK"});
  FilterHandle filter(entry);
  const realwindow::DialogReport report = watcher.wait();
  EXPECT_EQ(report.error, "");
  // The list holds the box's text and also the caption of its button.
  EXPECT_EQ(report.texts, (std::vector<std::string>{"The following VST plug-in failed to load:-  " + missing, "OK"}));

  // A plug-in that fails to load is not a failed creation: the host wrapper exists, but has no
  // effect and no channels.
  EXPECT_EQ(filter.creationResult(), S_OK);
  ASSERT_NE(filter->vstHost(), nullptr);
  EXPECT_EQ(filter->vstHost()->effect(), nullptr);
  EXPECT_EQ(filter->vstHost()->channelCount(), 0);
  EXPECT_EQ(filter->GetPinCount(), 2);

  Graph graph;
  ASSERT_TRUE(graph.ready());
  IBaseFilter* base = filter.baseFilter();
  ASSERT_EQ(graph.add(base, L"Filter"), S_OK);
  base->Release();
  std::vector<testfilters::SourceSample> samples(2);
  for (size_t s = 0; s < samples.size(); ++s) {
    samples[s].data.resize(2048);
    // The cast keeps the low byte, so 37 * 7 = 259 is stored as 3 in the first block. The second
    // block is one higher at each position, so mixed-up blocks would show.
    for (size_t k = 0; k < samples[s].data.size(); ++k) samples[s].data[k] = static_cast<BYTE>(k * 7 + s);
  }
  testfilters::TestSourceFilter* source = testfilters::TestSourceFilter::Create(testfilters::pcm16Stereo(44100), samples);
  // Takes any type, so the sink never narrows what the filter's output may offer.
  testfilters::TestSinkFilter* sink = testfilters::TestSinkFilter::Create([](const AM_MEDIA_TYPE&) { return true; });
  ASSERT_EQ(graph.add(source, L"Source"), S_OK);
  ASSERT_EQ(graph.add(sink, L"Sink"), S_OK);
  IPin* input = filter.pin(0);
  IPin* output = filter.pin(1);
  ASSERT_EQ(graph.connect(source->OutputPin(), input), S_OK);
  ASSERT_EQ(graph.connect(output, sink->InputPin()), S_OK);
  EXPECT_EQ(graph.runToCompletion(60000), EC_COMPLETE);
  const std::vector<testfilters::ReceivedSample> received = sink->Samples();
  ASSERT_EQ(received.size(), samples.size());
  // Compares whole blocks byte for byte, since without a plug-in nothing may alter the stream.
  for (size_t s = 0; s < samples.size(); ++s) EXPECT_EQ(received[s].data, samples[s].data) << "sample " << s;
  input->Release();
  output->Release();
  source->Release();
  sink->Release();
}
