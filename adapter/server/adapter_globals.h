// What the whole adapter library shares: the plug-in descriptors it presents, the live-object
// count that loads and frees the user-interface resources, the registering flag, the failure
// point record and the module handle.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// One VST plug-in presented as a DirectX plug-in.
struct PlugDescriptor {
  GUID filterClsid;
  GUID pageClsid;
  char displayName[260];
  char libraryPath[260];    // the adapter's own folder, then the plug-in library's file name
  char shortFileName[12];   // 8.3 name, exactly 12 characters, no terminator of its own
  char vstUniqueId[4];      // VST facts kept with the entry; nothing reads them
  int32_t vstInputs;
  int32_t vstOutputs;
  int32_t vstPrograms;
  int32_t registerEntry;    // nonzero: DllRegisterServer registers this entry
  int32_t isSoftSynth;      // nonzero: an instrument (soft-synth interfaces, soft-synth key)
  int32_t editorWidth;
  int32_t editorHeight;
  int32_t stereoOnly;       // nonzero: mono input is refused
  int32_t noNrpnControl;    // nonzero: NRPN messages go to the plug-in unchanged
  int32_t vstPrefix;        // nonzero: registered names are "VST " + displayName
};

// Where DllGetClassObject and DllUnregisterServer had got to, for the exception report.
struct FailurePoint {
  char functionText[256];
  char stepText[256];
};

namespace adapter {

// Built on process attach and by DllRegisterServer; factories, filters and pages point into it.
extern std::vector<PlugDescriptor> descriptors;
void buildDescriptorList();

extern HMODULE module;
// Changed with interlocked operations: filters and pages are made and freed on any thread.
extern volatile LONG liveObjectCount;
extern int32_t registering;
extern FailurePoint failurePoint;
// Write the failure point's texts, cut to fit.
void setFailureFunction(const char* text);
void setFailureStep(const char* text);

// Every factory, filter and page calls these from its constructor and destructor; the last
// destruction frees the user-interface resources.
void objectCreated();
void objectDestroyed();

// Held while the count is tested to load the resources and the first object is made, so that a
// last object freed on another thread meanwhile cannot free them under the new one.
class ResourceCountLock {
public:
  ResourceCountLock();
  ~ResourceCountLock();
  ResourceCountLock(const ResourceCountLock&) = delete;
  ResourceCountLock& operator=(const ResourceCountLock&) = delete;
};

// The support contact shown in the adapter's dialogs, in one place.
extern const char* const supportContact;

}  // namespace adapter

// Exported; create and free the window classes, bitmaps and font of the user interface.
extern "C" void InitAdapterResources();
extern "C" void ReleaseAdapterResources();
