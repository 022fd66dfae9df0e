/*
 * Manages the memory behind AM_MEDIA_TYPE: the format block lives in task memory and pUnk is a
 * counted reference. The free functions release, deep-copy and compare the plain structure, and
 * CMediaType builds on them to own one for its lifetime. Copies and assignments go through Set,
 * which frees the old contents before copying. Constructors and assignment operators cannot report
 * a failed copy, so they leave a default type instead.
 */
#include "dshowbase/media_type.h"

#include <cstring>

namespace dshowbase {

// Frees what the structure points to but not the structure itself. The fields are cleared, so a
// second call does nothing.
void FreeMediaType(AM_MEDIA_TYPE& type) {
  CoTaskMemFree(type.pbFormat);
  type.cbFormat = 0;
  type.pbFormat = nullptr;
  if (type.pUnk) {
    type.pUnk->Release();
    type.pUnk = nullptr;
  }
}

void DeleteMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return;
  FreeMediaType(*type);
  CoTaskMemFree(type);
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source) {
  // The plain copy also brings over the source's pointers, which target does not own yet. Each
  // must be replaced, referenced or cleared before returning.
  if (!target || !source) return E_POINTER;
  *target = *source;
  if (source->cbFormat != 0 && source->pbFormat) {
    target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
    if (!target->pbFormat) {
      target->cbFormat = 0;
      // No reference was taken on pUnk, so it is cleared; otherwise freeing the target would
      // release the source's reference.
      target->pUnk = nullptr;
      return E_OUTOFMEMORY;
    }
    std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
  } else {
    target->cbFormat = 0;
    target->pbFormat = nullptr;
  }
  if (target->pUnk) target->pUnk->AddRef();
  return S_OK;
}

// Returns null when memory runs out and also when source is null, since CopyMediaType then fails.
// Free the result with DeleteMediaType.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source) {
  auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!copy) return nullptr;
  if (FAILED(CopyMediaType(copy, source))) {
    CoTaskMemFree(copy);
    return nullptr;
  }
  return copy;
}

// Only the three GUIDs and the format block count; differences in sample size or the fixed-size
// and compression flags are ignored.
bool MediaTypesEqual(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b) {
  if (!IsEqualGUID(a.majortype, b.majortype) || !IsEqualGUID(a.subtype, b.subtype) ||
      !IsEqualGUID(a.formattype, b.formattype) || a.cbFormat != b.cbFormat) {
    return false;
  }
  return a.cbFormat == 0 || std::memcmp(a.pbFormat, b.pbFormat, a.cbFormat) == 0;
}

CMediaType::CMediaType() : AM_MEDIA_TYPE{} {
  // The classic defaults: fixed-size samples of one byte until the owner says otherwise.
  bFixedSizeSamples = TRUE;
  lSampleSize = 1;
}

CMediaType::CMediaType(const GUID& majorType) : CMediaType() { majortype = majorType; }

// The base is zeroed first because Set frees the old contents, and uninitialised pointers would be
// passed to CoTaskMemFree and Release.
CMediaType::CMediaType(const AM_MEDIA_TYPE& other) : AM_MEDIA_TYPE{} { Set(other); }

CMediaType::CMediaType(const CMediaType& other) : AM_MEDIA_TYPE{} { Set(other); }

CMediaType::~CMediaType() { FreeMediaType(*this); }

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& other) {
  if (&other != this) Set(other);
  return *this;
}

CMediaType& CMediaType::operator=(const CMediaType& other) {
  // The cast selects the AM_MEDIA_TYPE overload; without it this operator would call itself
  // forever.
  return *this = static_cast<const AM_MEDIA_TYPE&>(other);
}

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& other) {
  if (&other == this) return S_OK;
  FreeMediaType(*this);
  HRESULT hr = CopyMediaType(this, &other);
  if (FAILED(hr)) Clear();
  return hr;
}

void CMediaType::Clear() {
  FreeMediaType(*this);
  *static_cast<AM_MEDIA_TYPE*>(this) = AM_MEDIA_TYPE{};
  bFixedSizeSamples = TRUE;
  lSampleSize = 1;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
  // A zero length still allocates one byte, so null always means failure. The old block is freed
  // only after the new one exists, so a failed call leaves the type unchanged.
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length ? length : 1));
  if (!block) return nullptr;
  std::memset(block, 0, length);
  CoTaskMemFree(pbFormat);
  pbFormat = block;
  cbFormat = length;
  return block;
}

bool CMediaType::SetFormat(const BYTE* format, ULONG length) {
  BYTE* block = AllocFormatBuffer(length);
  if (!block) return false;
  if (length) std::memcpy(block, format, length);
  return true;
}

bool CMediaType::IsPartiallySpecified() const {
  return IsEqualGUID(majortype, GUID_NULL) || IsEqualGUID(subtype, GUID_NULL) ||
         IsEqualGUID(formattype, GUID_NULL);
}

// GUID_NULL in partial matches anything. Its format block is compared only when its formattype is
// given, so a block under a null formattype has no effect.
bool CMediaType::MatchesPartial(const AM_MEDIA_TYPE& partial) const {
  if (!IsEqualGUID(partial.majortype, GUID_NULL) && !IsEqualGUID(partial.majortype, majortype)) {
    return false;
  }
  if (!IsEqualGUID(partial.subtype, GUID_NULL) && !IsEqualGUID(partial.subtype, subtype)) {
    return false;
  }
  if (!IsEqualGUID(partial.formattype, GUID_NULL)) {
    if (!IsEqualGUID(partial.formattype, formattype)) return false;
    if (partial.cbFormat != 0 && partial.pbFormat) {
      if (partial.cbFormat != cbFormat) return false;
      if (std::memcmp(partial.pbFormat, pbFormat, cbFormat) != 0) return false;
    }
  }
  return true;
}

}  // namespace dshowbase
