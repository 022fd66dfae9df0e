/*
 * Agrees the audio type with the upstream filter and passes its streaming calls on. During
 * connection, CheckMediaType weighs a type against the connected outputs, SetMediaType applies it
 * to the filter, and CompleteConnect reconnects the outputs whose type no longer fits. During
 * streaming, Receive gives each sample to the filter's receive, while end of stream, flushes and
 * segments go straight to the connected outputs. receiveLock keeps these calls in order; only
 * BeginFlush reaches the outputs before taking it.
 */
#include "filter/input_pin.h"

#include <vfwmsgs.h>

#include "filter/dx_plug_filter.h"
#include "filter/media_type_checks.h"
#include "filter/output_pin.h"
#include "host/vst_host.h"

using dshowbase::CAutoLock;

InputPin::InputPin(DxPlugFilter* filter, HRESULT* result)
    : CBaseInputPin("InputPin", filter, &lock, result, L"Input Pin"), owner(filter) {}

HRESULT InputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  // A nested check is answered yes without testing; the outer call, still running, gives the real
  // verdict.
  if (checking) return S_OK;
  checking = true;
  HRESULT result = media_type_checks::checkAccepted(*type, owner->stereoOnly());
  // A connected output follows the input by reconnecting (CompleteConnect), so the type must
  // be one its downstream pin takes.
  for (int32_t i = 0; SUCCEEDED(result) && i < owner->outputPinCount; ++i) {
    OutputPin* pin = owner->connectedOutput(i);
    if (pin && FAILED(media_type_checks::checkTransform(*type, pin->CurrentMediaType(), owner->stereoOnly())) &&
        pin->GetConnected()->QueryAccept(type) != S_OK) {
      result = VFW_E_TYPE_NOT_ACCEPTED;
    }
  }
  checking = false;
  return result;
}

HRESULT InputPin::SetMediaType(const AM_MEDIA_TYPE* type) {
  HRESULT result = CBaseInputPin::SetMediaType(type);
  if (FAILED(result)) return result;
  return owner->applyFormat(*type, DxPlugFilter::Direction::input, connectionFormat);
}

void InputPin::takeStreamType(const AM_MEDIA_TYPE& type) {
  if (SUCCEEDED(connectionType.Set(type))) owner->applyFormat(type, DxPlugFilter::Direction::input, connectionFormat);
}

HRESULT InputPin::CompleteConnect(IPin* pin) {
  HRESULT result = CBaseInputPin::CompleteConnect(pin);
  if (FAILED(result)) return result;
  for (int32_t i = 0; i < owner->outputPinCount; ++i) {
    OutputPin* output = owner->connectedOutput(i);
    // An output whose type still fits keeps its connection. The first reconnection that cannot be
    // requested ends the loop and fails the input's own connection.
    if (!output ||
        SUCCEEDED(media_type_checks::checkTransform(CurrentMediaType(), output->CurrentMediaType(), owner->stereoOnly()))) {
      continue;
    }
    IFilterGraph* graph = owner->GetFilterGraph();
    if (!graph) return VFW_E_NOT_IN_GRAPH;
    result = graph->Reconnect(output);
    if (FAILED(result)) return result;
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE InputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  CAutoLock receiveGuard(&receiveLock);
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  // Whatever happens downstream, the upstream filter goes on; while stopped nothing changes.
  return owner->receive(sample);
}

HRESULT STDMETHODCALLTYPE InputPin::EndOfStream() {
  // Waiting here puts the end of the stream after a sample that Receive is still delivering.
  CAutoLock receiveGuard(&receiveLock);
  for (int32_t i = 0; i < owner->outputPinCount; ++i) {
    if (OutputPin* pin = owner->connectedOutput(i)) pin->DeliverEndOfStream();
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE InputPin::BeginFlush() {
  // Forwarded before the receive lock is taken: a Receive holding it may be waiting inside a
  // downstream pin that only the flush releases.
  for (int32_t i = 0; i < owner->outputPinCount; ++i) {
    if (OutputPin* pin = owner->connectedOutput(i)) pin->DeliverBeginFlush();
  }
  // Once this is granted, a Receive that was under way has returned.
  CAutoLock receiveGuard(&receiveLock);
  return CBaseInputPin::BeginFlush();
}

// resetPending is set under receiveLock, which Receive also holds, so the next block processed
// finds it and restarts a plug-in that has played since the last reset. Two flushes in a row cause
// one restart.
HRESULT STDMETHODCALLTYPE InputPin::EndFlush() {
  CAutoLock receiveGuard(&receiveLock);
  // What follows a flush comes from elsewhere in the stream (a seek).
  owner->resetPending = true;
  for (int32_t i = 0; i < owner->outputPinCount; ++i) {
    if (OutputPin* pin = owner->connectedOutput(i)) pin->DeliverEndFlush();
  }
  return CBaseInputPin::EndFlush();
}

HRESULT STDMETHODCALLTYPE InputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // Holding the lock keeps the new segment from overtaking a sample still on its way to the
  // outputs.
  CAutoLock receiveGuard(&receiveLock);
  for (int32_t i = 0; i < owner->outputPinCount; ++i) {
    if (OutputPin* pin = owner->connectedOutput(i)) pin->DeliverNewSegment(start, stop, rate);
  }
  return CBaseInputPin::NewSegment(start, stop, rate);
}
