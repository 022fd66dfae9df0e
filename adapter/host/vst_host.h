// VstHost: the adapter's host for the one VST 2 plug-in a filter presents. It loads the plug-in
// library from a path, answers the plug-in's calls back (hostCallback), and is the filter's,
// the page's and the editor's only way to the plug-in. No lock of its own: a busy flag covers
// process, and one library-wide idle guard keeps the idle processing from nesting.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "host/vst_host_owner.h"
#include "vst2_interface.h"

class GenericEditor;
class PlugWindow;

class VstHost {
public:
  explicit VstHost(VstHostOwner* owner);
  virtual ~VstHost();
  VstHost(const VstHost&) = delete;
  VstHost& operator=(const VstHost&) = delete;

  virtual bool loadPlugin(const char* path);
  virtual void unloadPlugin();
  virtual bool openEditor(HWND parent);
  virtual void closeEditor();
  virtual void setSampleRateAndBlockSize(int ignored, int32_t sampleRate, int32_t blockSize);
  virtual void startProcessing();
  virtual void suspend();
  // Suspends and resumes the plug-in, its buffers kept: it forgets the audio it has heard.
  void restart();
  virtual void process(float** buffers, int32_t frames, VstEvents* events);
  virtual void idle();
  virtual void randomize();
  virtual VstTimeInfo* getTimeInfo(int32_t flags);
  virtual void sizeWindow(int32_t width, int32_t height);
  virtual void editorResized();
  virtual void parameterAutomated(int32_t index, float value);
  virtual int32_t getNumPrograms();
  virtual void setProgram(int32_t index);
  virtual int32_t getProgram();
  virtual void getProgramName(int32_t index, char* name);  // 64 bytes
  virtual void setProgramName(int32_t index, char* name);
  virtual void setChunk(bool isProgram, int32_t size, void* data);
  virtual int32_t getChunk(bool isProgram, void** data);
  virtual int32_t getNumParams();
  virtual float getParameter(int32_t index);
  virtual void getParameterName(int32_t index, char* text);     // 32 bytes
  virtual void getParameterDisplay(int32_t index, char* text);  // 32 bytes
  virtual void getParameterLabel(int32_t index, char* text);    // 32 bytes
  virtual void setParameter(int32_t index, float value);
  virtual bool loadProgramFile(FILE* file);
  virtual bool loadBankFile(FILE* file);
  virtual bool saveProgramFile(FILE* file);
  virtual bool saveBankFile(FILE* file);
  virtual void getOutputName(int32_t index, char* name);  // up to 128 characters
  // effBeginSetProgram and effEndSetProgram, around a run of program changes.
  void beginSetProgram();
  void endSetProgram();

  // The adapter's audioMasterCallback, handed to the plug-in's main.
  static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);

  AEffect* effect() const { return plugin; }
  int32_t outputCount() const { return outputs; }
  int32_t channelCount() const { return channels; }
  // The plug-in's delay in frames (its initialDelay, which it may change with its settings).
  int32_t latency() const { return plugin ? plugin->initialDelay : 0; }
  bool hasEditorOpen() const { return editorOpen; }
  // The holder window of the open editor, and the window a plug-in's own editor opens in.
  HWND plugWindowHandle() const;
  HWND editorWrapperWindow() const { return wrapperWindow; }
  // One tick of the editor timer (the wrapper window's, while the idle guard is set): the one
  // forced repaint of a freshly opened editor, then the idle processing.
  void editorTimerTick();

  // Everything below is the wrapper's state; the implementation may add to it.
protected:
  enum class LoadOutcome { loaded, failed };
  // The part of loadPlugin that runs the plug-in's code, under the structured-exception guard.
  LoadOutcome runLoadSteps(AEffect*& effect);
  LoadOutcome closeAfterFailure(AEffect*& effect);
  void forgetLoadState();
  // Keeps the loaded plug-in library mapped until the process ends.
  void keepLibraryMapped();
  void freeProgramNames();
  void refreshCurrentProgramName();
  void refreshProgramNames();
  // Shows a file operation's error to the user; true when there was none.
  static bool reportFileError(int error);
  friend class HostPresetTarget;

  GenericEditor* genericEditor = nullptr;
  PlugWindow* plugWindow = nullptr;
  VstHostOwner* filter;
  HWND wrapperWindow = nullptr;
  bool editorOpen = false;
  int32_t repaintCountdown = 0;
  char libraryPath[260] = {};
  char baseName[260] = {};
  char folder[260] = {};
  int32_t outputs = 0;
  int32_t parameterCount = 0;
  int32_t programCount = 0;
  char** programNames = nullptr;
  bool canReplace = false;
  bool programChunks = false;
  int32_t uniqueId = 0;
  bool indexedNames = false;
  HMODULE library = nullptr;
  AEffect* (VSTCALLBACK* entryPoint)(audioMasterCallback) = nullptr;
  AEffect* plugin = nullptr;
  volatile bool busy = false;
  float** outputBuffers = nullptr;
  float** channelPointers = nullptr;
  int32_t blockSize = 0;
  int32_t channels = 0;
  VstTimeInfo timeInfo = {};
  // The host wrapper whose setParameter runs on this thread, if any: an audioMasterAutomate on
  // the same thread is the plug-in's answer to the host's own change, while an editor edit on
  // another thread at that moment is still the user's.
  static thread_local const VstHost* settingParameter;
  int32_t capturedParameter = -1;
  int32_t captureCountdown = 0;
};

// Set while the plug-in's idle processing runs (editor timer or audioMasterIdle).
extern volatile bool vstIdleGuard;
