// An audio output pin of the filter. Entry 0 is the primary one, which delivers the input
// samples themselves; further pins carry the plug-in's further output pairs. The filter owns its
// pins; a reference on a pin is one on the filter, so a pin never outlives it.
#pragma once

#include <windows.h>
#include <mmreg.h>

#include "dshowbase/output_pin.h"
#include "dshowbase/seeking_pass_through.h"

class DxPlugFilter;

// The pin's names, kept in a base ahead of the pin's own base, which is given them.
struct OutputPinNames {
  static constexpr int kMaxNameChars = 128;
  OutputPinNames(const char* object, const char* pin);
  char objectText[kMaxNameChars + 1];
  wchar_t pinText[kMaxNameChars + 1];
};

class OutputPin : private OutputPinNames, public dshowbase::CBaseOutputPin {
public:
  // The primary pin, "Out 1" / "Primary Out".
  OutputPin(DxPlugFilter* filter, HRESULT* result);
  // A further pin named after a plug-in output label (up to 128 characters).
  OutputPin(DxPlugFilter* filter, HRESULT* result, const char* label);

  // IMediaSeeking, passed to the upstream filter; then the pin's interfaces.
  HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** result) override;

  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT GetMediaType(int position, dshowbase::CMediaType* type) override;
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT DecideBufferSize(IMemAllocator* outputAllocator, ALLOCATOR_PROPERTIES* request) override;

  // The format of the connection (or of the last type a sample switched the stream to).
  const WAVEFORMATEX& format() const { return connectionFormat; }
  // A type a sample carried, tested already: it becomes the connection's.
  void takeStreamType(const AM_MEDIA_TYPE& type);

private:
  dshowbase::CCritSec lock;
  DxPlugFilter* const owner;
  bool checking = false;
  WAVEFORMATEX connectionFormat = {};
  dshowbase::SeekingPassThrough seeking;
};
