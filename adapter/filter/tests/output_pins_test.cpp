// What the filter makes of a plug-in's outputs and tells it of the stream, with the team's test
// plug-ins: extra output pins named by the plug-in's labels, and the plug-in set up for the
// rate of the type connected and resumed.
#include <windows.h>
#include <evcode.h>
#include <mmreg.h>
#include <strmif.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_types.h"
#include "filter_fixture.h"
#include "host/vst_host.h"
#include "test_plugin_log.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

using namespace filter_test;

namespace {

std::wstring pinName(IPin* pin) {
  PIN_INFO info = {};
  pin->QueryPinInfo(&info);
  if (info.pFilter) info.pFilter->Release();
  return info.achName;
}

class OutputPins : public ::testing::Test {
protected:
  ComApartment apartment;
};

}  // namespace

TEST_F(OutputPins, OnePinPerOutputPairNamedByThePluginsLabels) {
  const struct {
    const char* file;
    int pins;
    std::vector<std::wstring> names;
  } rows[] = {
      {TEST_PLUGIN_SIX_OUTPUTS, 3, {L"Primary Out", L"Pin 2", L"Pin 4"}},
      {TEST_PLUGIN_FOUR_OUTPUTS, 2, {L"Primary Out", L"Pin 2"}},
      {TEST_PLUGIN_THREE_OUTPUTS, 1, {L"Primary Out"}},
      {TEST_PLUGIN_RECORDING, 1, {L"Primary Out"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    InstalledPlugin plugin(row.file, "test_plugin.dll");
    ASSERT_TRUE(plugin.installed());
    PlugDescriptor entry = descriptorFor(plugin.path());
    FilterHandle filter(entry);
    ASSERT_NE(filter->vstHost()->effect(), nullptr);
    ASSERT_EQ(filter->GetPinCount(), row.pins + 1);
    for (int i = 0; i < row.pins; ++i) {
      IPin* pin = filter.pin(i + 1);
      ASSERT_NE(pin, nullptr);
      EXPECT_EQ(pinName(pin), row.names[static_cast<size_t>(i)]);
      PIN_DIRECTION direction = PINDIR_INPUT;
      pin->QueryDirection(&direction);
      EXPECT_EQ(direction, PINDIR_OUTPUT);
      pin->Release();
    }
    EXPECT_EQ(filter->GetPin(row.pins + 1), nullptr);

    // Each output pin answers only its own interfaces.
    IPin* last = filter.pin(row.pins);
    IPin* again = nullptr;
    EXPECT_EQ(last->QueryInterface(IID_IPin, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, last);
    IMemInputPin* notServed = reinterpret_cast<IMemInputPin*>(1);
    EXPECT_EQ(last->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&notServed)), E_NOINTERFACE);
    EXPECT_EQ(notServed, nullptr);
    again->Release();
    last->Release();
  }
}

TEST_F(OutputPins, AConnectedTypeSetsUpThePluginAtItsRateAndResumesIt) {
  InstalledPlugin plugin(TEST_PLUGIN_RECORDING, "test_plugin.dll");
  ASSERT_TRUE(plugin.installed());
  // Loaded first, so the log is the one the filter's host writes into.
  TestPluginLibrary library(plugin.path().c_str());
  ASSERT_TRUE(library.loaded());
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  Graph graph;
  ASSERT_TRUE(graph.ready());
  IBaseFilter* base = filter.baseFilter();
  ASSERT_EQ(graph.add(base, L"Filter"), S_OK);
  base->Release();
  library.control()->clear();

  std::vector<testfilters::SourceSample> samples(3);
  for (auto& sample : samples) sample.data.assign(4096, 0);
  testfilters::TestSourceFilter* source = testfilters::TestSourceFilter::Create(testfilters::floatStereo(96000), samples);
  testfilters::TestSinkFilter* sink =
      testfilters::TestSinkFilter::Create([](const AM_MEDIA_TYPE&) { return true; });
  ASSERT_EQ(graph.add(source, L"Source"), S_OK);
  ASSERT_EQ(graph.add(sink, L"Sink"), S_OK);
  IPin* input = filter.pin(0);
  IPin* output = filter.pin(1);
  ASSERT_EQ(graph.connect(source->OutputPin(), input), S_OK);
  ASSERT_EQ(graph.connect(output, sink->InputPin()), S_OK);

  // Every type set (input, then output) suspends the plug-in, gives it the rate and the block
  // size and resumes it.
  int resumes = 0;
  bool rateBeforeResume = false;
  int32_t lastRate = 0;
  for (const TestPluginCall& call : library.calls()) {
    if (call.kind != TestPluginCall::kDispatch) continue;
    if (call.opcode == effSetSampleRate) {
      lastRate = static_cast<int32_t>(call.value);
      EXPECT_EQ(call.opt, 96000.0f);
    }
    if (call.opcode == effSetBlockSize) {
      EXPECT_EQ(call.value, 64);
    }
    if (call.opcode == effMainsChanged && call.value == 1) {
      ++resumes;
      rateBeforeResume = lastRate == 96000;
    }
  }
  EXPECT_EQ(resumes, 2);
  EXPECT_TRUE(rateBeforeResume);
  EXPECT_EQ(lastRate, 96000);
  // The plug-in asks for the rate of the output type.
  EXPECT_EQ(library.callHost(audioMasterGetSampleRate, 0, 0, nullptr, 0.0f), 96000);

  EXPECT_EQ(graph.runToCompletion(60000), EC_COMPLETE);
  EXPECT_EQ(sink->Samples().size(), samples.size());
  input->Release();
  output->Release();
  source->Release();
  sink->Release();
}
