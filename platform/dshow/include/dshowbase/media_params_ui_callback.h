// The DirectX host's media-parameter UI callback: a plug-in reports edits made in its own
// window as captures (begin, changes, end) of the parameters touched.
#pragma once

#include <windows.h>
#include <unknwn.h>
#include <medparam.h>

struct IMediaParamsUICallback : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE ParamsBeginCapture(DWORD count, DWORD* indices) = 0;
  virtual HRESULT STDMETHODCALLTYPE ParamsChanged(DWORD count, DWORD* indices, MP_DATA value) = 0;
  virtual HRESULT STDMETHODCALLTYPE ParamsEndCapture(DWORD count, DWORD* indices) = 0;
};
