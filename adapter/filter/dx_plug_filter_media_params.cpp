// The filter's media parameters: parameter i is the plug-in's parameter i, values 0..1 passed
// through. Direct gets and sets reach the plug-in at once; envelope points wait in the
// automation envelope for the streaming pass.
#include <new>

#include "filter/dx_plug_filter.h"
#include "filter/time_format.h"
#include "host/vst_host.h"

using dshowbase::CAutoLock;

namespace {

constexpr int kTextBytes = 32;
constexpr int kParamTextBytes = 128;
constexpr MP_DATA kMinValue = 0.0f;
constexpr MP_DATA kMaxValue = 1.0f;

// 32 bytes of ANSI text into a 32-character wide field.
void widenField(const char* text, WCHAR* field) {
  MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, kTextBytes, field, kTextBytes);
}

// At most maxChars bytes of text, up to its terminator, widened at to and terminated; the
// characters written, terminator included. A byte never widens to more than one character.
int widenTerminated(const char* text, int maxChars, WCHAR* to) {
  int length = 0;
  while (length < maxChars && text[length]) ++length;
  int written = length > 0 ? MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, length, to, length) : 0;
  if (written < 0) written = 0;
  to[written] = L'\0';
  return written + 1;
}

// What a host sends is held to the range GetParamInfo announces: the plug-in would keep 1.25 or
// -0.25 and the next save would store it. A value that is no number stays out of the plug-in,
// which ignores one that is not finite.
MP_DATA announcedRange(MP_DATA value) {
  if (value < kMinValue) return kMinValue;
  if (value > kMaxValue) return kMaxValue;
  return value;
}

}  // namespace

bool DxPlugFilter::validParamIndex(DWORD index) const {
  const int32_t count = host ? host->getNumParams() : 0;
  return count > 0 && index < static_cast<DWORD>(count);
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::AddEnvelope(DWORD index, DWORD count, MP_ENVELOPE_SEGMENT* segments) {
  if (count > 0 && !segments) return E_POINTER;
  // The points are made whole before the envelope is touched.
  AutomationEnvelope::Points points;
  try {
    for (DWORD s = 0; s < count; ++s) {
      points.push_back({static_cast<uint64_t>(segments[s].rtEnd), index, announcedRange(segments[s].valEnd)});
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  CAutoLock guard(&streamLock);
  envelope.insert(points);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::FlushEnvelope(DWORD index, REFERENCE_TIME start, REFERENCE_TIME end) {
  if (!validParamIndex(index)) return E_INVALIDARG;
  CAutoLock guard(&streamLock);
  envelope.flush(index, static_cast<uint64_t>(start), static_cast<uint64_t>(end));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetParam(DWORD index, MP_DATA* value) {
  if (!validParamIndex(index)) return E_INVALIDARG;
  if (!value) return E_POINTER;
  *value = host->getParameter(static_cast<int32_t>(index));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::SetParam(DWORD index, MP_DATA value) {
  if (!validParamIndex(index)) return E_INVALIDARG;
  CAutoLock guard(&programLock);
  host->setParameter(static_cast<int32_t>(index), announcedRange(value));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::SetTimeFormat(GUID format, MP_TIMEDATA) {
  return IsEqualGUID(format, kTimeFormatReference) ? S_OK : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetParamCount(DWORD* count) {
  if (!count) return E_POINTER;
  const int32_t params = host ? host->getNumParams() : 0;
  *count = params > 0 ? static_cast<DWORD>(params) : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetParamInfo(DWORD index, MP_PARAMINFO* info) {
  if (!validParamIndex(index)) return E_INVALIDARG;
  if (!info) return E_POINTER;
  const auto param = static_cast<int32_t>(index);
  *info = MP_PARAMINFO{};
  info->mpType = MPT_FLOAT;
  info->mopCaps = MP_CAPS_CURVE_JUMP;
  info->mpdMinValue = kMinValue;
  info->mpdMaxValue = kMaxValue;
  info->mpdNeutralValue = host->getParameter(param);
  char text[kTextBytes] = {};
  host->getParameterLabel(param, text);
  widenField(text, info->szUnitText);
  char name[kTextBytes] = {};
  host->getParameterName(param, name);
  widenField(name, info->szLabel);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetParamText(DWORD index, WCHAR** text) {
  if (!validParamIndex(index)) return E_INVALIDARG;
  if (!text) return E_POINTER;
  *text = nullptr;
  auto* block = static_cast<WCHAR*>(CoTaskMemAlloc(kParamTextBytes));
  if (!block) return E_OUTOFMEMORY;
  ZeroMemory(block, kParamTextBytes);
  const auto param = static_cast<int32_t>(index);
  char name[kTextBytes + 1] = {};
  host->getParameterName(param, name);
  char label[kTextBytes + 1] = {};
  host->getParameterLabel(param, label);
  constexpr int kRoom = kParamTextBytes / static_cast<int>(sizeof(WCHAR));
  // Both texts and their terminators fit in the block, the label cut if it must be.
  const int used = widenTerminated(name, kTextBytes, block);
  const int labelRoom = kRoom - used - 1;
  widenTerminated(label, labelRoom < kTextBytes ? labelRoom : kTextBytes, block + used);
  *text = block;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetNumTimeFormats(DWORD* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetSupportedTimeFormat(DWORD index, GUID* format) {
  if (index != 0) return E_INVALIDARG;
  if (!format) return E_POINTER;
  *format = kTimeFormatReference;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DxPlugFilter::GetCurrentTimeFormat(GUID* format, MP_TIMEDATA* data) {
  if (!format || !data) return E_POINTER;
  *format = kTimeFormatReference;
  *data = 0;
  return S_OK;
}
