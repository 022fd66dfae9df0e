// Streaming through the base pins: samples, end of stream, flushing and new segments between
// the test source and sink in Wine's filter graph.
#include <windows.h>
#include <control.h>
#include <evcode.h>
#include <strmif.h>

#include <gtest/gtest.h>

#include "graph_fixture.h"

namespace testfilters {
namespace {

// Byte i is seed + 7 * i modulo 256, so seed 1 gives 1, 8, 15 and so on. As 7 is odd, the values
// repeat only after 256 bytes, and different seeds make swapped or shifted samples visible.
std::vector<BYTE> pattern(size_t bytes, BYTE seed) {
  std::vector<BYTE> data(bytes);
  for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<BYTE>(seed + i * 7);
  return data;
}

SourceSample timed(size_t bytes, BYTE seed, REFERENCE_TIME start, REFERENCE_TIME stop) {
  SourceSample s;
  s.data = pattern(bytes, seed);
  s.hasTimes = true;
  s.start = start;
  s.stop = stop;
  return s;
}

// The tests stream in two ways: runToCompletion lets the source send its list by itself, while the
// others hold the source back and pass buffers from freshSample to the sink by hand.
class StreamingTest : public GraphTest {
protected:
  // Runs the graph until the sink reports completion; the event code the graph gives.
  long runToCompletion() {
    EXPECT_EQ(S_OK, control->Run());
    Ref<IMediaEvent> events;
    EXPECT_EQ(S_OK, graph->QueryInterface(IID_IMediaEvent, events.outVoid()));
    long code = 0;
    // On a timeout the code is not EC_COMPLETE either, so the caller's own comparison fails too.
    EXPECT_EQ(S_OK, events->WaitForCompletion(static_cast<long>(kWaitMilliseconds), &code));
    return code;
  }

  // A sample of the source's allocator, while the graph is paused or running.
  IMediaSample* freshSample(long bytes) {
    IMediaSample* sample = nullptr;
    // With no flags the call waits until a buffer is free, so a test must not hold more samples
    // than the allocator has buffers. The caller owns the returned reference.
    EXPECT_EQ(S_OK, source->Pin().GetDeliveryBuffer(&sample, nullptr, nullptr, 0));
    // Buffers are as large as the allocator made them, so the length of the valid data has to be
    // set for each use.
    if (sample) sample->SetActualDataLength(bytes);
    return sample;
  }
};

TEST_F(StreamingTest, RunDeliversEverySampleInOrderWithTimesAndFlagsThenCompletes) {
  std::vector<SourceSample> samples;
  // Times are in units of 100 ns. At 44,100 Hz, 512 frames last 116,099.8 units, cut to 116099.
  // The one-frame sample further down ends after 513 frames, at 116326.
  samples.push_back(timed(512 * 8, 1, 0, 116099));
  samples.back().discontinuity = true;
  samples.back().syncPoint = true;
  samples.back().hasMediaTimes = true;
  samples.back().mediaStart = 0;
  samples.back().mediaStop = 512;
  SourceSample untimed;  // beyond 32,768 stereo float frames
  untimed.data = pattern(40000 * 8, 2);
  samples.push_back(untimed);
  samples.push_back(timed(8, 3, 116099, 116326));
  samples.back().syncPoint = true;
  // A sample without data must be delivered too. It comes last so that the pin's record, checked
  // at the end, describes it.
  samples.push_back(timed(0, 4, 116326, 116326));

  addFilters(floatStereo(), samples, acceptAll());
  ASSERT_EQ(S_OK, connect(nullptr));
  EXPECT_EQ(EC_COMPLETE, runToCompletion());
  EXPECT_EQ(S_OK, source->DeliveryResult());

  std::vector<ReceivedSample> got = sink->Samples();
  ASSERT_EQ(samples.size(), got.size());
  std::vector<const void*> delivered = source->DeliveredSamples();
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(i);
    const SourceSample& sent = samples[i];
    const ReceivedSample& seen = got[i];
    // The same object must arrive at the sink, which shows that no copy is made between the pins.
    EXPECT_EQ(delivered[i], seen.object);
    EXPECT_EQ(sent.data, seen.data);
    // This is the buffer's capacity, not the data length. All samples come from one allocator
    // sized for the largest, so even the empty one has room for 320,000 bytes.
    EXPECT_GE(seen.size, 40000 * 8);
    EXPECT_EQ(sent.hasTimes, seen.hasStart);
    EXPECT_EQ(sent.hasTimes, seen.hasStop);
    if (sent.hasTimes) {
      EXPECT_EQ(sent.start, seen.start);
      EXPECT_EQ(sent.stop, seen.stop);
    }
    EXPECT_EQ(sent.hasMediaTimes, seen.hasMediaTimes);
    if (sent.hasMediaTimes) {
      EXPECT_EQ(sent.mediaStart, seen.mediaStart);
      EXPECT_EQ(sent.mediaStop, seen.mediaStop);
    }
    EXPECT_EQ(sent.discontinuity, seen.discontinuity);
    EXPECT_EQ(sent.syncPoint, seen.syncPoint);
    EXPECT_FALSE(seen.preroll);
  }
  EXPECT_EQ(1, sink->Counts().endOfStream);
  // The base pin's record of the last sample.
  const AM_SAMPLE2_PROPERTIES& last = sink->Pin().SampleProps();
  // The last sample has both times but no sync point or discontinuity, so flags carried over from
  // the first sample would show up here.
  EXPECT_EQ(static_cast<DWORD>(AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID), last.dwSampleFlags);
  EXPECT_EQ(116326, last.tStart);
  EXPECT_EQ(116326, last.tStop);
  EXPECT_EQ(0, last.lActual);
  EXPECT_GE(last.cbBuffer, 40000 * 8);
  EXPECT_EQ(nullptr, last.pMediaType);
}

TEST_F(StreamingTest, EveryRunAfterAStopDeliversAgain) {
  addFilters(pcm16Stereo(), {timed(4096, 9, 0, 10), timed(4096, 10, 10, 20)}, acceptAll());
  ASSERT_EQ(S_OK, connect(nullptr));
  for (int run = 1; run <= 2; ++run) {
    ASSERT_EQ(S_OK, control->Run());
    // The sink's counter is not reset by a stop, so the run number is also the total to wait for.
    // Stopping before that could cut off samples still on their way.
    EXPECT_TRUE(sink->WaitForEndOfStream(run, kWaitMilliseconds));
    ASSERT_EQ(S_OK, control->Stop());
  }
  // Two samples in each of two runs.
  EXPECT_EQ(4u, sink->Samples().size());
  EXPECT_EQ(2, sink->Counts().endOfStream);
}

// Receive takes samples while paused or running, refuses them while stopped or unconnected and
// drops them while flushing; end of stream is refused the same way.
TEST_F(StreamingTest, ReceiveAndEndOfStreamFollowThePinState) {
  addFilters(floatStereo(), {timed(64, 1, 0, 1)}, acceptAll());
  IMemInputPin* input = &sink->Pin();
  {
    Ref<IMemAllocator> allocator;
    ASSERT_EQ(S_OK, input->GetAllocator(allocator.out()));
    // One buffer of 64 bytes, alignment 1, no prefix. Nobody has set up the allocator before a
    // connection, and its properties must be set before Commit, as a committed allocator refuses
    // changes.
    ALLOCATOR_PROPERTIES wanted{1, 64, 1, 0}, actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&wanted, &actual));
    ASSERT_EQ(S_OK, allocator->Commit());
    Ref<IMediaSample> loose;
    ASSERT_EQ(S_OK, allocator->GetBuffer(loose.out(), nullptr, nullptr, 0));
    EXPECT_EQ(VFW_E_NOT_CONNECTED, input->Receive(loose.get()));
    // The sample goes back and the allocator is decommitted before connect, because connecting
    // sets the properties anew and that fails while buffers are out.
    loose.reset();
    allocator->Decommit();
  }
  ASSERT_EQ(S_OK, connect(nullptr));
  // Has to come before Pause, which would otherwise let the source send its own sample in between
  // those passed by hand.
  source->HoldDelivery();
  ASSERT_EQ(S_OK, control->Pause());
  Ref<IMediaSample> sample(freshSample(64));
  ASSERT_TRUE(sample);
  EXPECT_EQ(E_POINTER, input->Receive(nullptr));
  REFERENCE_TIME start = 5;
  // Only a start time is given, so the record must have AM_SAMPLE_TIMEVALID without
  // AM_SAMPLE_STOPVALID.
  sample->SetTime(&start, nullptr);
  sample->SetDiscontinuity(TRUE);
  sample->SetSyncPoint(TRUE);
  sample->SetPreroll(TRUE);
  EXPECT_EQ(S_OK, input->Receive(sample.get()));
  const AM_SAMPLE2_PROPERTIES& props = sink->Pin().SampleProps();
  EXPECT_EQ(static_cast<DWORD>(AM_SAMPLE_TIMEVALID | AM_SAMPLE_SPLICEPOINT | AM_SAMPLE_PREROLL |
                               AM_SAMPLE_DATADISCONTINUITY),
            props.dwSampleFlags);
  EXPECT_EQ(5, props.tStart);
  EXPECT_EQ(64, props.lActual);

  EXPECT_EQ(S_OK, source->Pin().DeliverBeginFlush());
  EXPECT_TRUE(sink->Pin().IsFlushing());
  // S_FALSE is a success code that tells the sender to stop sending. The same sample is accepted
  // again once the flush has ended.
  EXPECT_EQ(S_FALSE, input->Receive(sample.get()));
  EXPECT_EQ(S_FALSE, sink->Pin().EndOfStream());
  EXPECT_EQ(S_OK, source->Pin().DeliverEndFlush());
  EXPECT_EQ(S_OK, input->Receive(sample.get()));

  // Only the sink stops; the graph stays paused, so the sample remains usable and the refusal
  // comes from the sink's own state.
  ASSERT_EQ(S_OK, sink->Stop());
  EXPECT_EQ(VFW_E_WRONG_STATE, input->Receive(sample.get()));
  EXPECT_EQ(VFW_E_WRONG_STATE, sink->Pin().EndOfStream());
  sample.reset();
  ASSERT_EQ(S_OK, control->Stop());

  std::vector<ReceivedSample> got = sink->Samples();
  // The sink keeps the two accepted samples and the one refused during the flush. The calls made
  // unconnected, with a null sample and while stopped never reach its list.
  ASSERT_EQ(3u, got.size());
  EXPECT_FALSE(got[0].whileFlushing);
  EXPECT_TRUE(got[1].whileFlushing);
  EXPECT_FALSE(got[2].whileFlushing);
  EXPECT_TRUE(got[0].hasStart);
  EXPECT_FALSE(got[0].hasStop);
  SinkCounts counts = sink->Counts();
  EXPECT_EQ(2, counts.endOfStream);  // both received, both refused
  EXPECT_EQ(1, counts.beginFlush);
  EXPECT_EQ(1, counts.endFlush);
  EXPECT_FALSE(sink->Pin().IsFlushing());
}

TEST_F(StreamingTest, ReceiveMultipleReceivesEachSampleUntilOneIsRefused) {
  addFilters(floatStereo(), {timed(64, 1, 0, 1)}, acceptAll());
  ASSERT_EQ(S_OK, connect(nullptr));
  source->HoldDelivery();
  ASSERT_EQ(S_OK, control->Pause());
  // Both buffers are held at once, which works because the allocator has at least two. The
  // different lengths tell the samples apart in the sink's list.
  IMediaSample* batch[2] = {freshSample(16), freshSample(32)};
  ASSERT_TRUE(batch[0] && batch[1]);
  long processed = -1;
  EXPECT_EQ(S_OK, sink->Pin().ReceiveMultiple(batch, 2, &processed));
  EXPECT_EQ(2, processed);
  source->Pin().DeliverBeginFlush();
  EXPECT_EQ(S_FALSE, sink->Pin().ReceiveMultiple(batch, 2, &processed));
  // The count covers accepted samples only, so a refusal of the first one gives 0 and not the 2
  // left from the call before.
  EXPECT_EQ(0, processed);
  source->Pin().DeliverEndFlush();
  batch[0]->Release();
  batch[1]->Release();
  ASSERT_EQ(S_OK, control->Stop());
  // While flushing the first sample is refused (and kept by the sink, marked) and the second
  // is never offered.
  std::vector<ReceivedSample> got = sink->Samples();
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(16u, got[0].data.size());
  EXPECT_EQ(32u, got[1].data.size());
  EXPECT_EQ(16u, got[2].data.size());
  EXPECT_TRUE(got[2].whileFlushing);
}

// A sample that carries a new media type is received only when the pin accepts that type.
TEST_F(StreamingTest, ASampleWithANewTypeMustPassCheckMediaType) {
  dshowbase::CMediaType floatType = floatStereo();
  addFilters(floatType, {}, acceptOnly(floatType));
  ASSERT_EQ(S_OK, connect(nullptr));
  source->HoldDelivery();
  ASSERT_EQ(S_OK, control->Pause());
  Ref<IMediaSample> sample(freshSample(8));
  ASSERT_TRUE(sample);
  dshowbase::CMediaType pcmType = pcm16Stereo();
  ASSERT_EQ(S_OK, sample->SetMediaType(&pcmType));
  // The connection's type is float and the sink accepts nothing else. The refused sample must not
  // get into the sink's list, which holds one entry at the end.
  EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, sink->Pin().Receive(sample.get()));
  ASSERT_EQ(S_OK, sample->SetMediaType(&floatType));
  EXPECT_EQ(S_OK, sink->Pin().Receive(sample.get()));
  sample.reset();
  ASSERT_EQ(S_OK, control->Stop());
  EXPECT_EQ(1u, sink->Samples().size());
}

TEST_F(StreamingTest, NewSegmentReachesTheSinkAndIsRecordedByThePin) {
  addFilters(floatStereo(), {}, acceptAll());
  // Without a peer both calls must return an error. They come before connect because afterwards
  // they would succeed.
  EXPECT_EQ(VFW_E_NOT_CONNECTED, source->Pin().DeliverNewSegment(0, 1, 1.0));
  EXPECT_EQ(VFW_E_NOT_CONNECTED, source->Pin().DeliverEndOfStream());
  ASSERT_EQ(S_OK, connect(nullptr));
  // The graph is still stopped here: a new segment is passed on and recorded without streaming.
  EXPECT_EQ(S_OK, source->Pin().DeliverNewSegment(100, 2000, 1.5));
  SinkCounts counts = sink->Counts();
  ASSERT_EQ(1u, counts.segments.size());
  EXPECT_EQ(100, counts.segments[0].start);
  EXPECT_EQ(2000, counts.segments[0].stop);
  EXPECT_EQ(1.5, counts.segments[0].rate);
  EXPECT_EQ(100, sink->Pin().CurrentStartTime());
  EXPECT_EQ(2000, sink->Pin().CurrentStopTime());
  EXPECT_EQ(1.5, sink->Pin().CurrentRate());
  // An output pin is never sent the streaming calls.
  EXPECT_EQ(E_UNEXPECTED, source->OutputPin()->EndOfStream());
  EXPECT_EQ(E_UNEXPECTED, source->OutputPin()->BeginFlush());
  EXPECT_EQ(E_UNEXPECTED, source->OutputPin()->EndFlush());
}

}  // namespace
}  // namespace testfilters
