// VstHost: loading and unloading the plug-in, sample rate and block size, and processing.
#include "host/vst_host.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "host/load_failure_dialog.h"
#include "seh/seh_guard.h"
#include "server/adapter_globals.h"

namespace {

// Takes one plug-in library through its life: load, set up for a sample rate and block size,
// process, unload. Loading runs in runLoadSteps under an exception guard, and the plugin field
// stays set only after every step has succeeded, so the other methods use it as their test for a
// loaded plug-in. Channel buffers are made by setSampleRateAndBlockSize and freed by suspend,
// while the pointer arrays that hold them last from load to unload. A block larger than the
// current size makes process run the setup again before it calls the plug-in.
constexpr char kErrorTitle[] = "Sparlink Bridge Error";
constexpr int kProgramNameBytes = 64;

// Copies at most size - 1 bytes and always terminates.
void copyBounded(char* to, const char* from, std::size_t size) {
  // The size must be at least 1, since size - 1 is unsigned and would wrap at 0.
  const std::size_t length = strnlen(from, size - 1);
  std::memcpy(to, from, length);
  to[length] = 0;
}

void showLoadFailureBox(const char* path) {
  char text[512];
  std::snprintf(text, sizeof text, "The following VST plug-in failed to load:-  %s", path);
  MessageBoxA(nullptr, text, kErrorTitle, MB_OK | MB_SYSTEMMODAL);
}

}  // namespace

VstHost::VstHost(VstHostOwner* owner) : filter(owner) {
  // getTimeInfo never writes the tempo, so this 120 is what it reports.
  timeInfo.tempo = 120.0;
  timeInfo.timeSigNumerator = 4;
  timeInfo.timeSigDenominator = 4;
}

VstHost::~VstHost() {
  freeProgramNames();
  VstHost::unloadPlugin();
}

// Relies on programCount matching the names really allocated; runLoadSteps raises it one name at a
// time so that a half-finished load can be freed here too.
void VstHost::freeProgramNames() {
  if (programNames)
    for (int32_t i = 0; i < programCount; ++i) delete[] programNames[i];
  delete[] programNames;
  programNames = nullptr;
  programCount = 0;
}

// Without indexed names, each program has to be selected before its name can be read, which leaves
// the last one current; the caller must select the wanted program again.
void VstHost::refreshProgramNames() {
  if (!plugin || !plugin->dispatcher || !programNames) return;
  for (int32_t i = 0; i < programCount; ++i) {
    std::memset(programNames[i], 0, kProgramNameBytes);
    if (indexedNames) {
      plugin->dispatcher(plugin, effGetProgramNameIndexed, i, -1, programNames[i], 0.0f);
    } else {
      plugin->dispatcher(plugin, effSetProgram, 0, i, nullptr, 0.0f);
      plugin->dispatcher(plugin, effGetProgramName, i, i, programNames[i], 0.0f);
    }
    // A plug-in that writes all 64 bytes still leaves a terminated name.
    programNames[i][kProgramNameBytes - 1] = 0;
  }
}

// Only drops the pointers to the effect and the library; closing the one and freeing the other is
// left to the caller.
void VstHost::forgetLoadState() {
  plugin = nullptr;
  library = nullptr;
  entryPoint = nullptr;
  delete[] outputBuffers;
  delete[] channelPointers;
  outputBuffers = nullptr;
  channelPointers = nullptr;
  freeProgramNames();
  outputs = parameterCount = channels = uniqueId = blockSize = 0;
  canReplace = programChunks = indexedNames = false;
}

bool VstHost::loadPlugin(const char* path) {
  while (busy) Sleep(0);
  if (plugin) unloadPlugin();
  forgetLoadState();
  if (!path) path = "";
  copyBounded(libraryPath, path, sizeof libraryPath);
  copyBounded(folder, path, sizeof folder);
  if (char* lastSlash = std::strrchr(folder, '\\')) lastSlash[1] = 0;

  // Everything that reaches into the library runs under the guard: main and effOpen are the
  // plug-in's code, and a fault in them must not take the host with it. Nothing in here owns a
  // destructor, since a fault leaves the block without unwinding it.
  LoadOutcome outcome = LoadOutcome::failed;
  AEffect* effect = nullptr;
  const bool normal = seh::runGuarded([&] { outcome = runLoadSteps(effect); });
  if (!normal) {
    // The library stays mapped: code that has just faulted may have left threads or hooks
    // behind, and unmapping it could run more of it unguarded.
    forgetLoadState();
    showLoadFailureDialog(filter ? filter->descriptor().displayName : "");
    return false;
  }
  if (outcome == LoadOutcome::failed) {
    HMODULE loaded = library;
    forgetLoadState();
    showLoadFailureBox(libraryPath);
    if (loaded) FreeLibrary(loaded);
    return false;
  }
  plugin = effect;
  keepLibraryMapped();
  return true;
}

void VstHost::keepLibraryMapped() {
  // The plug-in's statically linked threading runtime makes a record for each thread that first
  // runs its once-only initialisation (a handle to that thread and an event) and semaphores for
  // its static-initialisation guards, and frees them only when the thread ends, which an
  // unmapped library never hears of: loaded and freed with every filter, it left four handles
  // and about 20 KB each time. Kept mapped for the process, it is initialised once; every
  // filter still opens and closes its own effect.
  HMODULE pinned = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCSTR>(reinterpret_cast<void*>(entryPoint)), &pinned);
}

VstHost::LoadOutcome VstHost::runLoadSteps(AEffect*& effect) {
  library = LoadLibraryA(libraryPath);
  if (!library) return LoadOutcome::failed;
  auto lookUp = [this](const char* name) {
    return reinterpret_cast<AEffect*(VSTCALLBACK*)(audioMasterCallback)>(
        reinterpret_cast<void*>(GetProcAddress(library, name)));
  };
  entryPoint = lookUp("main");
  // GetProcAddress is case-sensitive, so both spellings are tried.
  if (!entryPoint) entryPoint = lookUp("Main");
  if (!entryPoint) return LoadOutcome::failed;
  effect = entryPoint(hostCallback);
  if (!effect || !effect->dispatcher) return LoadOutcome::failed;
  // Stored before effOpen so that it is in place for any callback made while the plug-in opens;
  // callbacks from inside the entry point come before it.
  effect->resvd1 = reinterpret_cast<VstIntPtr>(this);
  if (effect->magic != kEffectMagic) return LoadOutcome::failed;
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);

  canReplace = (effect->flags & effFlagsCanReplacing) != 0;
  uniqueId = effect->uniqueID;
  outputs = effect->numOutputs;
  // The wider side counts, with a minimum of two: 1 input and 6 outputs give 6 channels, 1 and 1
  // give 2.
  channels = effect->numInputs > effect->numOutputs ? effect->numInputs : effect->numOutputs;
  if (channels < 2) channels = 2;
  // The slots start as null, so suspend can delete them before any buffer has been allocated.
  outputBuffers = new (std::nothrow) float*[static_cast<std::size_t>(channels)]();
  channelPointers = new (std::nothrow) float*[static_cast<std::size_t>(channels)]();
  if (!outputBuffers || !channelPointers) return closeAfterFailure(effect);
  programChunks = (effect->flags & effFlagsProgramChunks) != 0;

  effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0.0f);
  const int32_t count = effect->numPrograms > 0 ? effect->numPrograms : 0;
  // A plug-in with no programs gets an empty array, not null, and so still loads.
  programNames = new (std::nothrow) char*[static_cast<std::size_t>(count)]();
  if (!programNames) return closeAfterFailure(effect);
  for (int32_t i = 0; i < count; ++i) {
    programNames[i] = new (std::nothrow) char[kProgramNameBytes];
    if (!programNames[i]) return closeAfterFailure(effect);
    programCount = i + 1;
  }

  char probe[kProgramNameBytes] = {};
  effect->dispatcher(effect, effGetProgramNameIndexed, 0, -1, probe, 0.0f);
  // An empty answer for program 0 is taken to mean that the opcode is not supported, and
  // refreshProgramNames then selects programs one by one.
  indexedNames = probe[0] != 0;
  // refreshProgramNames works through the plugin field, so it is set just for this call;
  // loadPlugin sets it for good once all steps are done.
  plugin = effect;
  refreshProgramNames();
  plugin = nullptr;
  // Returns to program 0, as reading the names may have left the last program selected.
  effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0.0f);
  parameterCount = effect->numParams > 0 ? effect->numParams : 0;

  const char* lastSlash = std::strrchr(libraryPath, '\\');
  copyBounded(baseName, lastSlash ? lastSlash + 1 : libraryPath, sizeof baseName);
  // Cuts at the first dot, so "Synth.v2.dll" becomes "Synth".
  if (char* dot = std::strchr(baseName, '.')) *dot = 0;
  return LoadOutcome::loaded;
}

// For failures after effOpen, which must be paired with effClose; earlier failures return
// directly.
VstHost::LoadOutcome VstHost::closeAfterFailure(AEffect*& effect) {
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  effect = nullptr;
  return LoadOutcome::failed;
}

void VstHost::unloadPlugin() {
  // The editor and the processing are shut down while the plug-in can still take calls, and the
  // library goes last because effClose runs code inside it.
  if (editorOpen) closeEditor();
  suspend();
  if (plugin) {
    plugin->dispatcher(plugin, effClose, 0, 0, nullptr, 0.0f);
    plugin = nullptr;
    if (library) FreeLibrary(library);
    library = nullptr;
  }
  delete[] outputBuffers;
  delete[] channelPointers;
  outputBuffers = nullptr;
  channelPointers = nullptr;
}

void VstHost::setSampleRateAndBlockSize(int, int32_t sampleRate, int32_t size) {
  // Switches the plug-in off and frees the old buffers, whose slots are overwritten below.
  suspend();
  if (!plugin || !plugin->dispatcher) return;
  const float rate = static_cast<float>(sampleRate);
  plugin->dispatcher(plugin, effSetSampleRate, 0, sampleRate, nullptr, rate);
  plugin->dispatcher(plugin, effSetBlockSize, 0, size, nullptr, 0.0f);
  if (filter) filter->setBlockSize(size);
  const std::size_t frames = size > 0 ? static_cast<std::size_t>(size) : 0;
  bool allocated = outputBuffers && channelPointers;
  for (int32_t c = 0; allocated && c < channels; ++c) {
    outputBuffers[c] = new (std::nothrow) float[frames]();
    channelPointers[c] = outputBuffers[c];
    allocated = outputBuffers[c] != nullptr;
  }
  // Zero after a failed allocation makes process skip the block and try the setup again on the
  // next one.
  blockSize = allocated ? size : 0;
  plugin->dispatcher(plugin, effMainsChanged, 0, 1, nullptr, 0.0f);
  plugin->dispatcher(plugin, effSetSampleRate, 0, sampleRate, nullptr, rate);
  plugin->dispatcher(plugin, effSetBlockSize, 0, size, nullptr, 0.0f);
  startProcessing();
  plugin->dispatcher(plugin, effSetSampleRate, 0, sampleRate, nullptr, rate);
}

void VstHost::startProcessing() {}

void VstHost::restart() {
  if (!plugin || !plugin->dispatcher) return;
  plugin->dispatcher(plugin, effMainsChanged, 0, 0, nullptr, 0.0f);
  plugin->dispatcher(plugin, effMainsChanged, 0, 1, nullptr, 0.0f);
}

// Can be called repeatedly: freed slots become null, and the pointer arrays stay for the next
// setup.
void VstHost::suspend() {
  if (!plugin) return;
  plugin->dispatcher(plugin, effMainsChanged, 0, 0, nullptr, 0.0f);
  if (!outputBuffers) return;
  for (int32_t c = 0; c < channels; ++c) {
    delete[] outputBuffers[c];
    outputBuffers[c] = nullptr;
  }
}

void VstHost::process(float** buffers, int32_t frames, VstEvents* events) {
  busy = true;
  // The buffers only grow here: with a size of 512, a block of 1024 triggers a new setup, and a
  // later one of 256 keeps 1024.
  if (frames > blockSize && filter)
    setSampleRateAndBlockSize(1, static_cast<int32_t>(filter->streamFormat().nSamplesPerSec), frames);
  // A failed growth leaves the block size short of frames; such a block is not processed.
  if (plugin && plugin->dispatcher && buffers && frames > 0 && frames <= blockSize) {
    if (events && events->numEvents > 0) plugin->dispatcher(plugin, effProcessEvents, 0, 0, events, 0.0f);
    if (canReplace && plugin->processReplacing) {
      // Input and output are the same pointers, so the plug-in works in place; the caller must
      // supply as many buffers as there are channels.
      for (int32_t c = 0; c < channels; ++c) channelPointers[c] = buffers[c];
      plugin->processReplacing(plugin, channelPointers, channelPointers, frames);
    } else if (plugin->process) {
      const std::size_t bytes = static_cast<std::size_t>(frames) * sizeof(float);
      for (int32_t c = 0; c < channels; ++c) {
        // The older process call adds to its output, so the buffers are cleared first and the
        // result is copied back over the input afterwards.
        std::memset(outputBuffers[c], 0, bytes);
        channelPointers[c] = buffers[c];
      }
      plugin->process(plugin, channelPointers, outputBuffers, frames);
      for (int32_t c = 0; c < channels; ++c) std::memcpy(buffers[c], outputBuffers[c], bytes);
    }
  }
  busy = false;
}

