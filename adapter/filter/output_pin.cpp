#include "filter/output_pin.h"

#include <mmreg.h>
#include <vfwmsgs.h>

#include <cstring>

#include "filter/dx_plug_filter.h"
#include "filter/input_pin.h"
#include "filter/media_type_checks.h"

using dshowbase::CAutoLock;

OutputPinNames::OutputPinNames(const char* object, const char* pin) : objectText{}, pinText{} {
  strncpy(objectText, object ? object : "", kMaxNameChars);
  const char* wide = pin ? pin : "";
  // An ANSI name that does not convert leaves the pin name empty rather than cut mid-character.
  if (MultiByteToWideChar(CP_ACP, 0, wide, static_cast<int>(strnlen(wide, kMaxNameChars)), pinText, kMaxNameChars) == 0) {
    pinText[0] = L'\0';
  }
}

OutputPin::OutputPin(DxPlugFilter* filter, HRESULT* result)
    : OutputPinNames("Out 1", "Primary Out"),
      CBaseOutputPin(objectText, filter, &lock, result, pinText),
      owner(filter),
      seeking(this, filter->inputPin) {}

OutputPin::OutputPin(DxPlugFilter* filter, HRESULT* result, const char* label)
    : OutputPinNames(label, label),
      CBaseOutputPin(objectText, filter, &lock, result, pinText),
      owner(filter),
      seeking(this, filter->inputPin) {}

HRESULT STDMETHODCALLTYPE OutputPin::NonDelegatingQueryInterface(REFIID iid, void** result) {
  if (!result) return E_POINTER;
  if (IsEqualIID(iid, IID_IMediaSeeking)) return dshowbase::GetInterface(static_cast<IMediaSeeking*>(&seeking), result);
  return CBaseOutputPin::NonDelegatingQueryInterface(iid, result);
}

HRESULT STDMETHODCALLTYPE OutputPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  IPin* upstream = owner->inputPin->GetConnected();
  if (!upstream) {
    *types = nullptr;
    return VFW_E_NOT_CONNECTED;
  }
  // The output offers exactly what the upstream filter offers.
  return upstream->EnumMediaTypes(types);
}

HRESULT OutputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  if (checking) return S_OK;
  checking = true;
  HRESULT result = media_type_checks::checkAccepted(*type, owner->stereoOnly());
  if (SUCCEEDED(result)) {
    result = owner->inputPin->IsConnected()
                 ? media_type_checks::checkTransform(owner->inputPin->CurrentMediaType(), *type, owner->stereoOnly())
                 : VFW_E_NOT_CONNECTED;
  }
  checking = false;
  return result;
}

HRESULT OutputPin::GetMediaType(int position, dshowbase::CMediaType* type) {
  if (!owner->inputPin->IsConnected()) return VFW_S_NO_MORE_ITEMS;
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  const AM_MEDIA_TYPE& input = owner->inputPin->CurrentMediaType();
  if (!type || !input.pbFormat || input.cbFormat < sizeof(WAVEFORMATEX) || !type->pbFormat ||
      type->cbFormat < sizeof(WAVEFORMATEX)) {
    return E_FAIL;
  }
  auto* format = reinterpret_cast<WAVEFORMATEX*>(type->pbFormat);
  std::memcpy(format, input.pbFormat, sizeof(WAVEFORMATEX));
  const uint16_t channels = filter_rules::offeredOutputChannels(format->nChannels, owner->stereoOnly());
  if (channels == 0) return E_FAIL;
  format->nChannels = channels;
  return S_OK;
}

HRESULT OutputPin::SetMediaType(const AM_MEDIA_TYPE* type) {
  if (!owner->inputPin->IsConnected()) return VFW_E_NOT_CONNECTED;
  HRESULT result = CBaseOutputPin::SetMediaType(type);
  if (FAILED(result)) return result;
  return owner->applyFormat(*type, DxPlugFilter::Direction::output, connectionFormat);
}

void OutputPin::takeStreamType(const AM_MEDIA_TYPE& type) {
  // The output carries the input's format; only a mono input on a stereo-only filter would
  // differ, and such a type is refused before it gets here.
  if (SUCCEEDED(connectionType.Set(type))) std::memcpy(&connectionFormat, type.pbFormat, sizeof(WAVEFORMATEX));
}

HRESULT OutputPin::DecideBufferSize(IMemAllocator* outputAllocator, ALLOCATOR_PROPERTIES* request) {
  if (!outputAllocator || !request) return E_POINTER;
  // The primary pin passes the input's own samples on, so buffers are sized like the input's.
  IMemAllocator* inputAllocator = owner->inputPin->IsConnected() ? owner->inputPin->Allocator() : nullptr;
  ALLOCATOR_PROPERTIES input = {};
  if (inputAllocator && SUCCEEDED(inputAllocator->GetProperties(&input))) *request = input;
  // An upstream allocator not sized yet (an in-place filter before this one sizes its own
  // later) gives zeros, which no allocator commits: one buffer for the longest block the
  // channel buffers start with, in the widest format.
  if (request->cBuffers < 1) request->cBuffers = 1;
  if (request->cbBuffer < 1) request->cbBuffer = DxPlugFilter::kInitialBufferFrames * 8;
  if (request->cbAlign < 1) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual = {};
  HRESULT result = outputAllocator->SetProperties(request, &actual);
  if (SUCCEEDED(result)) *request = actual;
  return result;
}
