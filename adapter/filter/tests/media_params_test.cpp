// The filter's media parameters with the equaliser and the recording test plug-in: what the
// parameter interfaces report, where direct sets and envelope points reach the plug-in, and
// the plug-in's own edits reaching the host's UI callback.
#include <windows.h>
#include <evcode.h>
#include <medparam.h>
#include <mmreg.h>
#include <objidl.h>
#include <strmif.h>
#include <uuids.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "audio_types.h"
#include "filter/time_format.h"
#include "filter_fixture.h"
#include "source_to_sink.h"
#include "host/vst_host.h"
#include "reference_plugin.h"
#include "test_plugin_log.h"
#include "test_sink_filter.h"
#include "test_source_filter.h"

using namespace filter_test;

namespace {

constexpr long kRunTimeoutMs = 60000;

std::wstring widened(const char* text) {
  // Zeroed, so an empty or failed conversion gives an empty string. The texts passed in come from
  // 32-byte buffers and fit with room to spare.
  wchar_t wide[64] = {};
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 64);
  return wide;
}


// count float stereo blocks of frames each at 44100 Hz; with times, block b runs from
// b * duration to (b + 1) * duration.
std::vector<testfilters::SourceSample> blocks(int count, int32_t frames, bool timed, REFERENCE_TIME duration = 0) {
  std::vector<testfilters::SourceSample> samples(static_cast<size_t>(count));
  for (int b = 0; b < count; ++b) {
    auto& sample = samples[static_cast<size_t>(b)];
    // Two floats of 4 bytes make 8 bytes a frame, and zero bytes are silence.
    sample.data.assign(static_cast<size_t>(frames) * 8, 0);
    sample.hasTimes = timed;
    sample.start = b * duration;
    sample.stop = (b + 1) * duration;
  }
  return samples;
}

// Only the end time, the end value and the curve count here. The start value of 0.9 occurs in no
// expected result, so a filter that used it would fail the comparison.
MP_ENVELOPE_SEGMENT segment(REFERENCE_TIME end, float value) {
  MP_ENVELOPE_SEGMENT s = {};
  s.rtStart = 0;  // not used
  s.rtEnd = end;
  s.valStart = 0.9f;  // not used
  s.valEnd = value;
  s.iCurve = MP_CURVE_SQUARE;
  return s;
}

struct Applied {
  int block;  // processing calls before it
  int32_t index;
  float value;
  // Exact comparison is right for these floats, because the values are meant to pass through to
  // the plug-in without any arithmetic.
  bool operator==(const Applied& other) const {
    return block == other.block && index == other.index && value == other.value;
  }
};

// The setParameter calls in the log, each with the number of blocks processed before it.
std::vector<Applied> appliedOf(const std::vector<TestPluginCall>& calls) {
  std::vector<Applied> applied;
  int processed = 0;
  for (const TestPluginCall& call : calls) {
    // The count goes up as the log is read, so a set logged before the first block gets 0 and one
    // between the first and second gets 1. Either kind of processing call counts as a block.
    if (call.kind == TestPluginCall::kProcessReplacing || call.kind == TestPluginCall::kProcess) ++processed;
    if (call.kind == TestPluginCall::kSetParameter) applied.push_back({processed, call.index, call.opt});
  }
  return applied;
}

std::string describe(const std::vector<Applied>& applied) {
  std::string text;
  for (const Applied& a : applied) {
    text += "{" + std::to_string(a.block) + "," + std::to_string(a.index) + "," + std::to_string(a.value) + "} ";
  }
  return text;
}

// The library object opens the same installed copy that the filter loads, so its log and controls
// are those of the filter's own plug-in. It is declared after the copy it needs and before the
// filter, and so outlives the filter.
class RecordingFilter : public ::testing::Test {
protected:
  ComApartment apartment;
  InstalledPlugin plugin{TEST_PLUGIN_RECORDING, "test_plugin.dll"};
  TestPluginLibrary library{plugin.path().c_str()};
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter{entry};

  // Plays samples through the filter; the setParameter calls the plug-in saw meanwhile.
  std::vector<Applied> play(std::vector<testfilters::SourceSample> samples) {
    SourceToSink graph(filter.get(), testfilters::floatStereo(44100), std::move(samples));
    EXPECT_TRUE(graph.connected);
    // Cleared after connecting, so calls made while setting up do not count and block numbers
    // start from 0 with this run.
    library.control()->clear();
    EXPECT_EQ(graph.graph.runToCompletion(kRunTimeoutMs), EC_COMPLETE);
    return appliedOf(library.calls());
  }
};

// A host's UI callback that writes down what it is told.
class CaptureLog : public IMediaParamsUICallback {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** result) override {
    *result = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD count, DWORD* indices) override {
    return note("begin", count, indices, 0.0f);
  }
  HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD count, DWORD* indices, MP_DATA value) override {
    return note("changed", count, indices, value);
  }
  HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD count, DWORD* indices) override {
    return note("end", count, indices, 0.0f);
  }
  std::vector<std::string> events;
  // As a local of the test it starts with the test's own hold and never deletes itself; the count
  // only shows what the filter holds.
  std::atomic<long> references{1};

private:
  // Writes an event as its name, the number of parameters and the first index, for example "begin
  // 1:3". Only a change carries a value, and to_string gives it six decimals, so 0.25 reads
  // "changed 1:3=0.250000".
  HRESULT note(const char* what, DWORD count, DWORD* indices, float value) {
    std::string text = std::string(what) + " " + std::to_string(count) + ":" + std::to_string(indices[0]);
    if (std::strcmp(what, "changed") == 0) text += "=" + std::to_string(value);
    events.push_back(text);
    return S_OK;
  }
};

}  // namespace

TEST(MediaParams, TheEqualisersParametersAsTheHostSeesThem) {
  ComApartment apartment;
  InstalledPlugin plugin(LINDREL_PLUGIN_FILE);
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  VstHost* host = filter->vstHost();
  ASSERT_NE(host->effect(), nullptr);
  IMediaParamInfo* info = nullptr;
  ASSERT_EQ(filter->NonDelegatingQueryInterface(IID_IMediaParamInfo, reinterpret_cast<void**>(&info)), S_OK);
  IMediaParams* params = nullptr;
  ASSERT_EQ(filter->NonDelegatingQueryInterface(IID_IMediaParams, reinterpret_cast<void**>(&params)), S_OK);

  DWORD count = 0;
  EXPECT_EQ(info->GetParamCount(&count), S_OK);
  ASSERT_EQ(count, 37u);
  // Done before the loop, so that for parameter 7 the neutral value is compared after a change by
  // the host.
  EXPECT_EQ(params->SetParam(7, 0.3f), S_OK);
  for (DWORD i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    MP_PARAMINFO about = {};
    ASSERT_EQ(info->GetParamInfo(i, &about), S_OK);
    char name[32] = {}, label[32] = {};
    host->getParameterName(static_cast<int32_t>(i), name);
    host->getParameterLabel(static_cast<int32_t>(i), label);
    EXPECT_EQ(about.mpType, MPT_FLOAT);
    EXPECT_EQ(about.mopCaps, static_cast<MP_CAPS>(MP_CAPS_CURVE_JUMP));
    EXPECT_EQ(about.mpdMinValue, 0.0f);
    EXPECT_EQ(about.mpdMaxValue, 1.0f);
    EXPECT_EQ(about.mpdNeutralValue, host->getParameter(static_cast<int32_t>(i))) << "the current value";
    EXPECT_EQ(std::wstring(about.szLabel), widened(name));
    EXPECT_EQ(std::wstring(about.szUnitText), widened(label));
    // Outside the range of 0 to 1, so a GetParam that wrote nothing would be noticed.
    MP_DATA value = -1.0f;
    EXPECT_EQ(params->GetParam(i, &value), S_OK);
    EXPECT_EQ(value, host->getParameter(static_cast<int32_t>(i)));

    WCHAR* text = nullptr;
    ASSERT_EQ(info->GetParamText(i, &text), S_OK);
    ASSERT_NE(text, nullptr);
    // Name and label back to back, each terminated, the rest of the 128 bytes zero.
    const std::wstring first(text);
    // The second string starts right after the first one's terminator: with the name "Gain" that
    // is index 5. The 128 bytes are 64 wide characters, and the loop below checks those after both
    // terminators.
    const std::wstring second(text + first.size() + 1);
    EXPECT_EQ(first, widened(name));
    EXPECT_EQ(second, widened(label));
    for (size_t k = first.size() + second.size() + 2; k < 64; ++k) EXPECT_EQ(text[k], 0) << k;
    // Each text is allocated for the caller, who frees it with the COM task allocator.
    CoTaskMemFree(text);
  }
  MP_DATA output = 0.0f;
  params->GetParam(7, &output);
  EXPECT_FLOAT_EQ(output, 0.3f) << "a direct set reaches the plug-in";
  WCHAR* gain = nullptr;
  ASSERT_EQ(info->GetParamText(15, &gain), S_OK);
  EXPECT_EQ(std::wstring(gain), L"Gain") << "the low shelf's gain";
  CoTaskMemFree(gain);

  // One past the last parameter is refused, except by AddEnvelope.
  MP_PARAMINFO about = {};
  MP_DATA value = 0.0f;
  WCHAR* text = nullptr;
  EXPECT_EQ(info->GetParamInfo(37, &about), E_INVALIDARG);
  EXPECT_EQ(info->GetParamText(37, &text), E_INVALIDARG);
  EXPECT_EQ(params->GetParam(37, &value), E_INVALIDARG);
  EXPECT_EQ(params->SetParam(37, 0.5f), E_INVALIDARG);
  EXPECT_EQ(params->FlushEnvelope(37, 0, 1000), E_INVALIDARG);
  // The largest unsigned index becomes -1 once converted to a signed number, so a signed check
  // against the upper limit alone would let it through.
  EXPECT_EQ(params->GetParam(0xffffffffu, &value), E_INVALIDARG);
  MP_ENVELOPE_SEGMENT point = segment(1000, 0.5f);
  EXPECT_EQ(params->AddEnvelope(37, 1, &point), S_OK);

  DWORD formats = 0;
  EXPECT_EQ(info->GetNumTimeFormats(&formats), S_OK);
  EXPECT_EQ(formats, 1u);
  GUID format = GUID_NULL;
  EXPECT_EQ(info->GetSupportedTimeFormat(0, &format), S_OK);
  EXPECT_TRUE(IsEqualGUID(format, kTimeFormatReference));
  EXPECT_EQ(info->GetSupportedTimeFormat(1, &format), E_INVALIDARG);
  // Starts at a value other than the expected 0, so the check shows that the call wrote it.
  MP_TIMEDATA data = 5;
  format = GUID_NULL;
  EXPECT_EQ(info->GetCurrentTimeFormat(&format, &data), S_OK);
  EXPECT_TRUE(IsEqualGUID(format, kTimeFormatReference));
  EXPECT_EQ(data, 0u);
  EXPECT_EQ(params->SetTimeFormat(kTimeFormatReference, 0), S_OK);
  EXPECT_EQ(params->SetTimeFormat(GUID_NULL, 0), E_INVALIDARG);
  info->Release();
  params->Release();
}

TEST_F(RecordingFilter, EnvelopePointsReachThePluginAtTheStartOfTheirBlock) {
  // Without time stamps: 441 frames at 44100 Hz advance the clock by 100,000.
  MP_ENVELOPE_SEGMENT untimed[] = {segment(100000, 0.1f), segment(100001, 0.2f), segment(250000, 0.3f)};
  ASSERT_EQ(filter->AddEnvelope(2, 3, untimed), S_OK);
  std::vector<Applied> applied = play(blocks(4, 441, false));
  EXPECT_EQ(applied, (std::vector<Applied>{{1, 2, 0.1f}, {1, 2, 0.2f}, {2, 2, 0.3f}})) << describe(applied);
  EXPECT_EQ(filter->blockPosition(), 4 * 441) << "the transport position counts the frames processed";

  // With time stamps: a point goes in the block whose stop time first exceeds its time, even
  // one ending past 2^32 (no block reaches it here); two points at one time play newest first,
  // so the first one added stays.
  filter->Stop();
  ASSERT_EQ(filter->FlushEnvelope(2, 0, UINT64_MAX >> 1), S_OK);
  MP_ENVELOPE_SEGMENT first[] = {segment(150000, 0.4f), segment((1LL << 32) + 50000, 0.5f)};
  MP_ENVELOPE_SEGMENT second[] = {segment(150000, 0.6f), segment(200000, 0.7f)};
  ASSERT_EQ(filter->AddEnvelope(3, 2, first), S_OK);
  ASSERT_EQ(filter->AddEnvelope(3, 2, second), S_OK);
  applied = play(blocks(4, 441, true, 100000));
  EXPECT_EQ(applied, (std::vector<Applied>{{1, 3, 0.6f}, {1, 3, 0.4f}, {2, 3, 0.7f}})) << describe(applied);

  // Flushing takes one parameter's points within the range, both ends included.
  filter->Stop();
  MP_ENVELOPE_SEGMENT other[] = {segment(150000, 0.8f)};
  ASSERT_EQ(filter->AddEnvelope(4, 1, other), S_OK);
  ASSERT_EQ(filter->FlushEnvelope(3, 150000, 200000), S_OK);
  applied = play(blocks(4, 441, true, 100000));
  EXPECT_EQ(applied, (std::vector<Applied>{{1, 4, 0.8f}})) << describe(applied);
}

// A session past 7 min 9.5 s (2^32 x 100 ns): each point still waits for the block that
// reaches it, at 10 minutes and at 3 hours of stream time.
TEST_F(RecordingFilter, StampedPointsHoursIntoTheStreamWaitForTheirTime) {
  constexpr REFERENCE_TIME kTenMinutes = 6000000000LL;
  constexpr REFERENCE_TIME kThreeHours = 108000000000LL;
  MP_ENVELOPE_SEGMENT points[] = {segment(kTenMinutes, 0.25f), segment(kThreeHours, 0.75f)};
  ASSERT_EQ(filter->AddEnvelope(2, 2, points), S_OK);
  std::vector<testfilters::SourceSample> samples = blocks(4, 441, true);
  const REFERENCE_TIME stops[] = {kTenMinutes, kTenMinutes + 1, kThreeHours, kThreeHours + 1};
  for (size_t b = 0; b < samples.size(); ++b) {
    samples[b].start = stops[b] - 100000;
    samples[b].stop = stops[b];
  }
  std::vector<Applied> applied = play(std::move(samples));
  EXPECT_EQ(applied, (std::vector<Applied>{{1, 2, 0.25f}, {3, 2, 0.75f}})) << describe(applied);
}

// The host is held to the range GetParamInfo announces, directly and through envelopes.
TEST_F(RecordingFilter, ValuesOutsideTheAnnouncedRangeAreHeldToIt) {
  library.control()->clear();
  const float sent[] = {2.0f, -1.0f, 1.0f, 0.0f, 0.5f};
  const float kept[] = {1.0f, 0.0f, 1.0f, 0.0f, 0.5f};
  for (float value : sent) EXPECT_EQ(filter->SetParam(7, value), S_OK);
  std::vector<Applied> direct = appliedOf(library.calls());
  ASSERT_EQ(direct.size(), std::size(kept));
  for (size_t i = 0; i < direct.size(); ++i) EXPECT_EQ(direct[i].value, kept[i]) << "value " << sent[i];

  MP_ENVELOPE_SEGMENT points[] = {segment(100000, 2.0f), segment(100001, -1.0f)};
  ASSERT_EQ(filter->AddEnvelope(7, 2, points), S_OK);
  std::vector<Applied> applied = play(blocks(2, 441, false));
  EXPECT_EQ(applied, (std::vector<Applied>{{1, 7, 1.0f}, {1, 7, 0.0f}})) << describe(applied);
}

TEST_F(RecordingFilter, PluginEditsReachTheHostsCallbackAsCaptures) {
  CaptureLog log;
  ASSERT_EQ(filter->SetUICallback(&log), S_OK);
  EXPECT_EQ(log.references.load(), 2);
  library.callHost(audioMasterAutomate, 3, 0, nullptr, 0.25f);
  library.callHost(audioMasterAutomate, 3, 0, nullptr, 0.5f);
  library.callHost(audioMasterAutomate, 5, 0, nullptr, 0.75f);
  for (int tick = 0; tick < 4; ++tick) filter->vstHost()->idle();
  // Up to here the log holds a begin, two changes and an end for parameter 3, then a begin and a
  // change for parameter 5. The end for 5 follows on the fifth tick.
  EXPECT_EQ(log.events.size(), 6u) << "the capture of 5 stays open for four ticks";
  filter->vstHost()->idle();
  EXPECT_EQ(log.events, (std::vector<std::string>{"begin 1:3", "changed 1:3=0.250000", "changed 1:3=0.500000",
                                                  "end 1:3", "begin 1:5", "changed 1:5=0.750000", "end 1:5"}));
  // A direct set from the host is not reported back, even when the plug-in answers with an edit.
  library.control()->automateOnSetParameter = 1;
  // The plug-in now answers the set with an automation call of its own, which must not come back
  // to the host as a capture, so the log stays at seven events.
  EXPECT_EQ(filter->SetParam(2, 0.5f), S_OK);
  library.control()->automateOnSetParameter = 0;
  EXPECT_EQ(log.events.size(), 7u);
  // The log is a local and goes before the fixture's filter does. Left set, it would be released
  // by the filter after it had ceased to exist.
  ASSERT_EQ(filter->SetUICallback(nullptr), S_OK);
  EXPECT_EQ(log.references.load(), 1);
}

// A knob moved in the editor while the host sets parameters on its own thread (automation,
// SetParam): every edit still reaches the host's callback.
TEST_F(RecordingFilter, EditorEditsDuringHostSetsOnAnotherThreadAreAllReported) {
  CaptureLog log;
  ASSERT_EQ(filter->SetUICallback(&log), S_OK);
  constexpr int kEdits = 20000;
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int n = 0; !done; ++n) filter->SetParam(2, static_cast<float>(n % 100) * 0.01f);
  });
  for (int n = 0; n < kEdits; ++n) library.callHost(audioMasterAutomate, 3, 0, nullptr, 0.5f);
  done = true;
  host.join();
  ASSERT_FALSE(log.events.empty());
  EXPECT_EQ(log.events.front(), "begin 1:3");
  EXPECT_EQ(log.events.size(), 1u + kEdits) << "edits lost while the host's sets ran";
  ASSERT_EQ(filter->SetUICallback(nullptr), S_OK);
}

TEST(MediaParamsWhileStreaming, DirectSetsFromAnotherThreadWhileAGraphRuns) {
  ComApartment apartment;
  InstalledPlugin plugin(LINDREL_PLUGIN_FILE);
  PlugDescriptor entry = descriptorFor(plugin.path());
  FilterHandle filter(entry);
  // 200 blocks of 512 frames make about 2.3 seconds of audio, through which the other thread keeps
  // changing parameters.
  std::vector<testfilters::SourceSample> samples = blocks(200, 512, true, 116100);
  for (auto& sample : samples) {
    std::vector<float> values(1024);
    for (size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(0.8 * std::sin(0.05 * static_cast<double>(k)));
    std::memcpy(sample.data.data(), values.data(), sample.data.size());
  }
  SourceToSink graph(filter.get(), testfilters::floatStereo(44100), samples);
  // Comes before the thread is started, because returning from the test with a thread not yet
  // joined would end the whole program. For the same reason the check on the run below is only an
  // expectation.
  ASSERT_TRUE(graph.connected);
  std::atomic<bool> done{false};
  std::atomic<int> sets{0};
  std::thread automation([&] {
    // Gains and frequencies of every band, swept until the graph is through.
    for (int n = 0; !done || n < 1000; ++n) {
      // Steps from 0.00 to 1.00 in hundredths and then starts over, so both ends of the range are
      // reached.
      const auto value = static_cast<float>(n % 101) / 100.0f;
      for (DWORD index : {7u, 9u, 15u, 19u, 23u, 27u, 31u, 33u}) filter->SetParam(index, value);
      ++sets;
    }
    // The sweep has only multiples of 0.01, so 0.625 can come from nowhere else. Being set by the
    // same thread after its loop, it is certain to be the last.
    filter->SetParam(15, 0.625f);
  });
  EXPECT_EQ(graph.graph.runToCompletion(kRunTimeoutMs), EC_COMPLETE);
  done = true;
  // The value may only be read after the join, since until then the thread may still be sweeping
  // or about to make its final set.
  automation.join();
  EXPECT_GT(sets.load(), 0);
  MP_DATA last = 0.0f;
  EXPECT_EQ(filter->GetParam(15, &last), S_OK);
  EXPECT_FLOAT_EQ(last, 0.625f) << "the last update is the one that stays";
  const std::vector<testfilters::ReceivedSample> received = graph.sink->Samples();
  ASSERT_EQ(received.size(), samples.size());
  for (const auto& sample : received) {
    // The swept gains and frequencies make the exact output unpredictable, so the test asks only
    // that no sample became infinite or not a number.
    for (float value : floatsOf(sample.data)) ASSERT_TRUE(std::isfinite(value));
  }
}
