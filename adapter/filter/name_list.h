// NameList: a titled list of names by index that the soft-synth host reads (program banks and
// parameter names). Its reference count starts at 0; it deletes itself when it returns to 0.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "filter/synth_host_interfaces.h"

class NameList final : public INameList {
public:
  static constexpr size_t kMaxTitleChars = 255;

  // Null when memory runs out.
  static NameList* create(const std::string& title, LONG count);
  // False when memory runs out.
  bool setName(LONG index, const std::string& name);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Title(char* buffer, LONG size) override;
  HRESULT STDMETHODCALLTYPE Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE Name(LONG index, char* buffer, LONG size) override;
  HRESULT STDMETHODCALLTYPE NamesSet(LONG* count) override;
  HRESULT STDMETHODCALLTYPE FirstPosition(LONG* position) override;
  HRESULT STDMETHODCALLTYPE Next(LONG* position, LONG* index, char* buffer, LONG size) override;
  HRESULT STDMETHODCALLTYPE Lookup(LONG index, char* buffer, LONG size) override;

private:
  NameList(const std::string& title, LONG count);
  ~NameList();

  std::string title;
  LONG declaredCount;
  std::map<LONG, std::string> names;
  volatile LONG references = 0;
};
