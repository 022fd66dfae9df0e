// hostCallback: the adapter's answers to the plug-in's calls. The VstHost is found through the
// effect's resvd1, which is empty for every call made from inside main.
#include <cstring>

#include "host/vst_host.h"

// One flag for all hosts in the process, not one for each VstHost.
volatile bool vstIdleGuard = false;

namespace {

constexpr VstIntPtr kHostVersion = 2;
constexpr VstInt32 kHostId = VST2_FOURCC('T', 'E', 'S', 'T');
constexpr VstIntPtr kVendorVersion = 4;
constexpr char kVendor[] = "Halvard Audio";
constexpr char kProduct[] = "Sparlink Bridge 4.3";
// The only canDo question answered yes; compared without regard to case.
constexpr char kCanDoSizeWindow[] = "sizeWindow";

// Null means either no effect or an effect whose resvd1 is still empty. Both occur in normal use,
// so callers must test the result.
VstHost* hostOf(AEffect* effect) { return effect ? reinterpret_cast<VstHost*>(effect->resvd1) : nullptr; }

}  // namespace

// Requests that need a host do nothing and return 0 without one. The version, id, vendor and
// product answers do not use the host, so they also work during main. Unknown opcodes return 0.
VstIntPtr VSTCALLBACK VstHost::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt) {
  VstHost* host = hostOf(effect);
  switch (opcode) {
    case audioMasterAutomate:
      if (host) {
        host->parameterAutomated(index, opt);
        if (host->filter) host->filter->markDirty();
      }
      return 0;
    case audioMasterVersion:
      return kHostVersion;
    case audioMasterCurrentId:
      return kHostId;
    case audioMasterIdle:
      // idle may lead the plug-in to ask for idle again; the nested request returns 0 at once and
      // does not recurse.
      if (!vstIdleGuard) {
        vstIdleGuard = true;
        if (host) host->idle();
        vstIdleGuard = false;
      }
      return 0;
    case audioMasterGetTime:
      return host ? reinterpret_cast<VstIntPtr>(host->getTimeInfo(static_cast<int32_t>(value))) : 0;
    case audioMasterTempoAt:
      // The tempo is returned as a whole number of ten-thousandths: 120.0 becomes 1200000, and
      // finer fractions are cut off.
      return host ? static_cast<VstIntPtr>(host->getTimeInfo(kVstTempoValid)->tempo * 10000.0) : 0;
    case audioMasterSizeWindow:
      if (host) host->sizeWindow(index, static_cast<int32_t>(value));
      return 0;
    case audioMasterGetSampleRate:
      // The rate is read from the filter's output format, so it is 0 until a filter is attached.
      return host && host->filter ? static_cast<VstIntPtr>(host->filter->outputFormat().nSamplesPerSec) : 0;
    case audioMasterGetBlockSize:
      return host ? host->blockSize : 0;
    case audioMasterGetVendorString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), kVendor);
      return 0;
    case audioMasterGetProductString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), kProduct);
      return 0;
    case audioMasterGetVendorVersion:
      return kVendorVersion;
    case audioMasterCanDo:
      // A null question gets 0, as does any other text; "SIZEWINDOW" gets 1.
      return ptr && _stricmp(static_cast<const char*>(ptr), kCanDoSizeWindow) == 0 ? 1 : 0;
    case audioMasterGetDirectory:
      return host ? reinterpret_cast<VstIntPtr>(host->folder) : 0;
    default:
      return 0;
  }
}
