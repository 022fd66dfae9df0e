/*
 * Plays the host for the effect under test. The callback has no context argument of its own, so it
 * finds its state through current(), logs the call and then answers from the fields a test may
 * have changed.
 */
#include "test_host.h"

TestHost& TestHost::current() {
  static TestHost host;
  return host;
}

VstIntPtr VSTCALLBACK TestHost::callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt) {
  TestHost& host = current();
  HostCall call{opcode, index, value, opt, {}};
  // The text is copied into the record, so it can be read after the plug-in's pointer has gone.
  if (opcode == audioMasterCanDo && ptr) call.text = static_cast<const char*>(ptr);
  host.calls.push_back(call);
  switch (opcode) {
    case audioMasterVersion:
      return host.version;
    case audioMasterGetSampleRate:
      return host.sampleRate;
    case audioMasterGetBlockSize:
      return host.blockSize;
    case audioMasterGetOutputLatency:
      return host.outputLatency;
    case audioMasterPinConnected:
      return host.pinConnected;
    case audioMasterCanDo: {
      auto answer = host.canDo.find(call.text);
      // Questions must match a key exactly; one with no entry gets 0.
      return answer == host.canDo.end() ? 0 : answer->second;
    }
    default:
      return 0;
  }
}

std::vector<VstInt32> TestHost::opcodes() const {
  std::vector<VstInt32> result;
  for (const HostCall& call : calls) result.push_back(call.opcode);
  return result;
}

int TestHost::count(VstInt32 opcode) const {
  int n = 0;
  for (const HostCall& call : calls) n += call.opcode == opcode;
  return n;
}
