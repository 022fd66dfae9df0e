// The filter's audio path: each media sample is split into the plug-in's float channels, due
// automation points are applied, the plug-in processes the block, and the result is written
// back into the input sample (primary output) and into fresh samples for further outputs.
#include <vfwmsgs.h>

#include <new>

#include "filter/dx_plug_filter.h"
#include "filter/input_pin.h"
#include "filter/media_type_checks.h"
#include "filter/output_pin.h"
#include "filter/sample_conversion.h"
#include "host/vst_host.h"

using dshowbase::CAutoLock;

namespace {

sample_conversion::StreamLayout layoutOf(const WAVEFORMATEX& format) {
  return {format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT, format.nChannels};
}

}  // namespace

void DxPlugFilter::startStreamingIfStopped() {
  if (streaming) return;
  streaming = 1;
  samplesSinceStart = 0;
  envelope.restart();
  if (host) host->startProcessing();
}

bool DxPlugFilter::growChannelBuffers(int32_t frames) {
  if (frames <= bufferCapacity) return true;
  float** grown = new (std::nothrow) float*[static_cast<size_t>(channelBufferCount)]();
  if (!grown) return false;
  for (int32_t c = 0; c < channelBufferCount; ++c) {
    grown[c] = newChannelBuffer(frames);
    if (grown[c]) continue;
    for (int32_t made = 0; made < c; ++made) deleteChannelBuffer(grown[made]);
    delete[] grown;
    return false;
  }
  const int32_t count = channelBufferCount;
  freeChannelBuffers();
  channelBuffers = grown;
  channelBufferCount = count;
  bufferCapacity = frames;
  return true;
}

void DxPlugFilter::playAutomation(bool timed, REFERENCE_TIME start, REFERENCE_TIME stop, int32_t advance) {
  auto apply = [this](uint32_t param, float value) { host->setParameter(static_cast<int32_t>(param), value); };
  if (timed && start != 0 && stop != 0) {
    envelope.playUntilStopTime(stop, apply);
  } else {
    envelope.playByClock(advance, state.streamFormat.nSamplesPerSec, apply);
  }
}

HRESULT DxPlugFilter::receive(IMediaSample* sample) {
  AM_MEDIA_TYPE* changed = nullptr;
  if (sample->GetMediaType(&changed) != S_OK) changed = nullptr;
  // A new type is tested whole, downstream included, before anything is switched to it.
  const HRESULT typeResult = changed ? checkSampleType(*changed) : S_OK;
  BlockResult block;
  {
    CAutoLock streamGuard(&streamLock);
    // Under streamLock, so that a sample racing Stop cannot start streaming again after it.
    if (IsStopped()) {
      dshowbase::DeleteMediaType(changed);
      return VFW_E_WRONG_STATE;
    }
    if (FAILED(typeResult)) {
      dshowbase::DeleteMediaType(changed);
      return typeResult;
    }
    if (changed) switchStreamType(*changed);
    startStreamingIfStopped();
    block = processBlock(sample);
  }
  // Delivery may wait in a paused renderer; saving, loading and automation edits go on meanwhile
  // (the channel buffers are the receiving thread's alone).
  if (block.processed) {
    deliverOutputs(sample, block.frames, changed);
  } else if (OutputPin* primary = connectedOutput(0)) {
    primary->Deliver(sample);
  }
  dshowbase::DeleteMediaType(changed);
  return S_OK;
}

DxPlugFilter::BlockResult DxPlugFilter::processBlock(IMediaSample* sample) {
  const WAVEFORMATEX& format = state.streamFormat;
  // A length beyond the buffer is a fault of the sender; nothing past the buffer is read.
  long length = sample->GetActualDataLength();
  const long size = sample->GetSize();
  if (length > size) length = size;
  if (length < 0) length = 0;
  const int32_t frames = sample_conversion::frameCount(length, format.wBitsPerSample, format.nChannels);
  // An instrument's due events become this block's MIDI events; a loop jump inside the block
  // shortens how far the stream position moves on.
  const int32_t advance = runSynthBlock(frames);

  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) data = nullptr;
  if (resetPending) {
    // The stream goes on elsewhere (a seek): nothing of what was played before rings on.
    if (playedSinceReset && host) host->restart();
    resetPending = false;
    playedSinceReset = false;
  }
  // Without the plug-in, or without room for the block, the host hears its audio unchanged.
  const bool processable = host && host->effect() && channelBuffers && channelBufferCount >= 2;
  if (processable) {
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    const bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
    playAutomation(timed, start, stop, advance);
  }
  BlockResult result;
  if (processable && data && growChannelBuffers(frames)) {
    if (frames > 0) {
      sample_conversion::readChannels(data, frames, layoutOf(format), channelBuffers[0], channelBuffers[1]);
      host->process(channelBuffers, frames, synthEvents());
      playedSinceReset = true;
    }
    // Less than a frame is delivered as no frames.
    result.processed = true;
    result.frames = frames;
  }
  // The counts wrap after 2^31 frames (13.5 hours at 44100 Hz) instead of overflowing.
  advanceStreamPosition(advance);
  samplesSinceStart = static_cast<int32_t>(static_cast<uint32_t>(samplesSinceStart) + static_cast<uint32_t>(advance));
  return result;
}

void DxPlugFilter::deliverOutputs(IMediaSample* input, int32_t frames, const AM_MEDIA_TYPE* changed) {
  const WAVEFORMATEX& format = state.streamFormat;
  const sample_conversion::StreamLayout layout = layoutOf(format);
  const int64_t bytes = sample_conversion::byteCount(frames, layout);
  // A read-only sample is shared with another branch of the graph, which must not hear us.
  const bool inPlace = !inputPin->IsReadOnly();
  // The input's times and flags are copied only into fresh samples; the input passed on in place
  // keeps its own, so the usual graph (the primary output alone) does not ask for them.
  SampleProperties properties;
  bool propertiesRead = false;

  for (int32_t i = 0; i < outputPinCount; ++i) {
    OutputPin* pin = connectedOutput(i);
    if (!pin || 2 * i + 1 >= channelBufferCount) continue;
    const bool fresh = i > 0 || !inPlace;
    IMediaSample* out = input;
    if (fresh) {
      if (!propertiesRead) properties = SampleProperties::of(input);
      propertiesRead = true;
      out = properties.freshSample(*pin, changed);
      if (!out) continue;
    }
    BYTE* dst = nullptr;
    // A buffer too small for the block would be overrun: the pin is skipped like one without.
    if (SUCCEEDED(out->GetPointer(&dst)) && dst && out->GetSize() >= bytes) {
      sample_conversion::writeChannels(channelBuffers[2 * i], channelBuffers[2 * i + 1], frames, layout, dst);
      out->SetActualDataLength(static_cast<long>(bytes));
      pin->Deliver(out);
    }
    if (fresh) out->Release();
  }
}

DxPlugFilter::SampleProperties DxPlugFilter::SampleProperties::of(IMediaSample* input) {
  SampleProperties read;
  const HRESULT timeResult = input->GetTime(&read.start, &read.stop);
  read.hasStart = SUCCEEDED(timeResult);
  read.hasStop = timeResult == S_OK;
  read.hasMediaTimes = input->GetMediaTime(&read.mediaStart, &read.mediaStop) == S_OK;
  read.discontinuity = input->IsDiscontinuity() == S_OK;
  read.syncPoint = input->IsSyncPoint() == S_OK;
  read.preroll = input->IsPreroll() == S_OK;
  return read;
}

IMediaSample* DxPlugFilter::SampleProperties::freshSample(OutputPin& pin, const AM_MEDIA_TYPE* changed) {
  IMediaSample* out = nullptr;
  if (FAILED(pin.GetDeliveryBuffer(&out, hasStart ? &start : nullptr, hasStop ? &stop : nullptr, 0)) || !out) return nullptr;
  out->SetDiscontinuity(discontinuity ? TRUE : FALSE);
  out->SetSyncPoint(syncPoint ? TRUE : FALSE);
  out->SetPreroll(preroll ? TRUE : FALSE);
  out->SetTime(hasStart ? &start : nullptr, hasStop ? &stop : nullptr);
  out->SetMediaTime(hasMediaTimes ? &mediaStart : nullptr, hasMediaTimes ? &mediaStop : nullptr);
  if (changed) out->SetMediaType(const_cast<AM_MEDIA_TYPE*>(static_cast<const AM_MEDIA_TYPE*>(&pin.CurrentMediaType())));
  return out;
}

HRESULT DxPlugFilter::checkSampleType(const AM_MEDIA_TYPE& type) {
  if (FAILED(media_type_checks::checkAccepted(type, stereoOnly()))) return VFW_E_INVALIDMEDIATYPE;
  for (int32_t i = 0; i < outputPinCount; ++i) {
    OutputPin* pin = connectedOutput(i);
    if (pin && pin->GetConnected()->QueryAccept(&type) != S_OK) return VFW_E_INVALIDMEDIATYPE;
  }
  return S_OK;
}

void DxPlugFilter::switchStreamType(const AM_MEDIA_TYPE& type) {
  inputPin->takeStreamType(type);
  for (int32_t i = 0; i < outputPinCount; ++i) {
    if (OutputPin* pin = connectedOutput(i)) pin->takeStreamType(type);
  }
}
