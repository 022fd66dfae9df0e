// What the adapter's test plug-ins record, and how a test reads it and steers them.
//
// Every test plug-in DLL (test_plugin.cpp, built in several forms, see CMakeLists.txt) records
// each call it receives (dispatcher, parameter, process) and each call it makes to its host
// (with the host's answer) into a log in the DLL's own memory. The DLL exports
// testPluginControl(), which gives that log and the switches a test can set.
//
// Reading it from a test: load the DLL yourself first, so the log stays in memory when the code
// under test frees its own reference, then find the export:
//
//   TestPluginLibrary plugin(TEST_PLUGIN_RECORDING);   // path from the CMake target
//   VstHost host(&owner);
//   host.loadPlugin(TEST_PLUGIN_RECORDING);
//   plugin.control()->clear();
//   host.process(buffers, 1000, nullptr);
//   for (const TestPluginCall& call : plugin.calls()) ...   // opcode, index, value, opt, frames
//
// and to have the plug-in call its host (as its editor would): plugin.callHost(audioMasterAutomate, 3, 0, nullptr, 0.25f).
#pragma once

#include <cstdint>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

struct TestPluginCall {
  enum Kind : int32_t {
    kDispatch = 1,         // opcode, index, value, opt; answer = the plug-in's answer
    kSetParameter = 2,     // index, opt = value
    kGetParameter = 3,     // index
    kProcess = 4,          // frames; value = 1 when inputs and outputs were the same buffers
    kProcessReplacing = 5, // frames; value as for kProcess
    kCallback = 6,         // a call to the host: opcode, index, value, opt; answer = the host's
    kMidiEvent = 7,        // (instrument form only) a MIDI event handed in: frames = deltaFrames, opcode = status, index, value = data
  };
  int32_t kind;
  int32_t opcode;
  int32_t index;
  intptr_t value;
  float opt;
  int32_t frames;
  intptr_t answer;
  char text[64];  // kCallback: the string the host wrote or was asked about; kDispatch: ptr text in or out
  bool insideMain;
};

struct TestPluginControl {
  static constexpr int32_t kCapacity = 8192;
  volatile long count;     // calls recorded; recording stops at capacity (overflowed set)
  int32_t overflowed;
  TestPluginCall calls[kCapacity];
  // Switches a test may set:
  int32_t automateOnSetParameter;  // answer every setParameter with audioMasterAutomate(index, value)
  void clear() {
    count = 0;
    overflowed = 0;
  }
};

extern "C" {
typedef TestPluginControl*(__cdecl* TestPluginControlProc)();
// Makes the plug-in's last effect call its host's callback, as its editor would; the host's answer.
typedef intptr_t(__cdecl* TestPluginCallHostProc)(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
}

#ifdef _WIN32
// Holds the DLL loaded for the whole test, and reaches its exports.
class TestPluginLibrary {
public:
  explicit TestPluginLibrary(const char* path) : module(LoadLibraryA(path)) {}
  ~TestPluginLibrary() {
    if (module) FreeLibrary(module);
  }
  TestPluginLibrary(const TestPluginLibrary&) = delete;
  TestPluginLibrary& operator=(const TestPluginLibrary&) = delete;

  bool loaded() const { return module != nullptr; }
  TestPluginControl* control() const {
    auto proc = reinterpret_cast<TestPluginControlProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "testPluginControl")));
    return proc ? proc() : nullptr;
  }
  intptr_t callHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) const {
    auto proc = reinterpret_cast<TestPluginCallHostProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "testPluginCallHost")));
    return proc ? proc(opcode, index, value, ptr, opt) : -1;
  }
  std::vector<TestPluginCall> calls() const {
    TestPluginControl* log = control();
    if (!log) return {};
    return std::vector<TestPluginCall>(log->calls, log->calls + log->count);
  }

private:
  HMODULE module;
};
#endif
