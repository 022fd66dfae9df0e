// The interface through which a DirectX host hands the filter its media-parameter UI callback,
// and the notification interface the same hosts call, which the filter answers and ignores.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "dshowbase/media_params_ui_callback.h"

// {2C9E7A15-B843-4F1D-8E60-4A7D31B9C2E8}
inline constexpr GUID IID_IUICallbackSetter = {0x2c9e7a15, 0xb843, 0x4f1d, {0x8e, 0x60, 0x4a, 0x7d, 0x31, 0xb9, 0xc2, 0xe8}};
// {B15D3E72-0A9F-46C8-93B4-7E2F18D6A0C1}
inline constexpr GUID IID_INotificationStub = {0xb15d3e72, 0x0a9f, 0x46c8, {0x93, 0xb4, 0x7e, 0x2f, 0x18, 0xd6, 0xa0, 0xc1}};

struct IUICallbackSetter : public IUnknown {
  // Holds callback (AddRef'd) in place of the one held before; null clears it.
  virtual HRESULT STDMETHODCALLTYPE SetUICallback(IMediaParamsUICallback* callback) = 0;
};

struct INotificationStub : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE NotifyFirst(DWORD a, DWORD b, DWORD c) = 0;
  virtual HRESULT STDMETHODCALLTYPE NotifySecond(DWORD a, DWORD b, DWORD c) = 0;
};
