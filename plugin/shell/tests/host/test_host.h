// A host callback that records what the plug-in asks and answers like a simple host.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vst2_interface.h"

struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
  std::string text;  // audioMasterCanDo
};

struct TestHost {
  VstIntPtr version = 2400;
  VstIntPtr sampleRate = 44100;
  VstIntPtr blockSize = 512;
  VstIntPtr outputLatency = 0;
  VstIntPtr pinConnected = 0;  // 0 answers "connected"
  std::map<std::string, VstIntPtr> canDo;
  std::vector<HostCall> calls;

  // The one host of the running test; the callback answers for it.
  static TestHost& current();
  static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                        void* ptr, float opt);

  void reset() { *this = TestHost(); }
  std::vector<VstInt32> opcodes() const;
  int count(VstInt32 opcode) const;
};
