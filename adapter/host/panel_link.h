// The filter's private interface through which its property page links itself to the filter
// and reaches what it works on: the filter's plug-in host and its plug-in descriptor. The page
// knows the filter only through it.
#pragma once

#include <windows.h>
#include <unknwn.h>

class PanelPage;
class VstHost;
struct PlugDescriptor;

// {8D41F0A3-5C26-4E9B-9A7D-E13B60C2F585}
inline constexpr GUID IID_IPanelLink = {0x8d41f0a3, 0x5c26, 0x4e9b, {0x9a, 0x7d, 0xe1, 0x3b, 0x60, 0xc2, 0xf5, 0x85}};

struct IPanelLink : public IUnknown {
  // Links page (null unlinks); filterOut, when not null, receives the filter object itself
  // (no reference is added: the page holds the filter through its SetObjects interface).
  virtual HRESULT STDMETHODCALLTYPE LinkPage(PanelPage* page, IPanelLink** filterOut) = 0;
  // The filter's plug-in host, null for a filter without one (made while registering).
  virtual HRESULT STDMETHODCALLTYPE GetVstHost(VstHost** host) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescriptor(const PlugDescriptor** descriptor) = 0;
};
