/*
 * Our declarations of the VST 2.4 binary interface: the plug-in record, the
 * callback types, the opcode and flag numbers and the records passed through
 * the dispatcher. Plain C, usable from C and C++, no platform header.
 * Layouts are the published ones; the asserts at the end pin them for 32-bit
 * and 64-bit targets.
 */
#ifndef LINDREL_VST2_INTERFACE_H
#define LINDREL_VST2_INTERFACE_H

#include <stddef.h>
#include <stdint.h>

/* Host and plug-in call each other with the C calling convention. */
#if defined(_WIN32) && !defined(_WIN64)
#define VSTCALLBACK __cdecl
#else
#define VSTCALLBACK
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Fixed widths keep the records alike across compilers. VstIntPtr is as wide as a pointer, so one
   argument or answer can hold either a number or an address. */
typedef int16_t VstInt16;
typedef int32_t VstInt32;
typedef intptr_t VstIntPtr;

/* Four-character code, first character in the most significant byte. */
#define VST2_FOURCC(a, b, c, d) \
  ((VstInt32)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) | \
              ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

/* Evaluates to 0x56737450. Hosts compare it with the record's first field before they trust the
   rest. */
#define kEffectMagic VST2_FOURCC('V', 's', 't', 'P')
/* The default answer to effGetVstVersion, with 2400 meaning 2.4. */
#define kVstVersion 2400

#pragma pack(push, 8)

/* Declared ahead of its body because the callback types below take a pointer to it and the body in
   turn holds those callbacks. */
typedef struct AEffect AEffect;

/* Called by the plug-in. What index, value, ptr and opt mean depends on the opcode, and unused
   ones are passed as zero or null. The answer can be an address, as with audioMasterGetTime. */
typedef VstIntPtr(VSTCALLBACK *audioMasterCallback)(AEffect *effect, VstInt32 opcode, VstInt32 index,
                                                     VstIntPtr value, void *ptr, float opt);
/* The same signature in the other direction, called by the host. */
typedef VstIntPtr(VSTCALLBACK *AEffectDispatcherProc)(AEffect *effect, VstInt32 opcode, VstInt32 index,
                                                       VstIntPtr value, void *ptr, float opt);
/* inputs and outputs are arrays of channel pointers, and sampleFrames counts samples per channel.
   Adding to the outputs and overwriting them share this type, so the compiler will not notice if
   process and processReplacing are swapped. */
typedef void(VSTCALLBACK *AEffectProcessProc)(AEffect *effect, float **inputs, float **outputs,
                                               VstInt32 sampleFrames);
typedef void(VSTCALLBACK *AEffectProcessDoubleProc)(AEffect *effect, double **inputs, double **outputs,
                                                     VstInt32 sampleFrames);
/* By VST convention parameter values run from 0 to 1, whatever range the plug-in displays. */
typedef void(VSTCALLBACK *AEffectSetParameterProc)(AEffect *effect, VstInt32 index, float parameter);
typedef float(VSTCALLBACK *AEffectGetParameterProc)(AEffect *effect, VstInt32 index);

/* The record a plug-in hands to its host; the host reads it and calls through it. */
struct AEffect {
  /* Four bytes, followed by four bytes of padding on 64-bit targets, because the next field is a
     pointer. */
  VstInt32 magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process; /* accumulating; deprecated in 2.4, still called by older hosts */
  AEffectSetParameterProc setParameter;
  AEffectGetParameterProc getParameter;
  /* From here to flags come five 32-bit fields. On 64-bit targets they end at byte 60, and padding
     moves resvd1 to 64. */
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 numInputs;
  VstInt32 numOutputs;
  VstInt32 flags;
  VstIntPtr resvd1; /* the host's own */
  VstIntPtr resvd2;
  /* Delay the plug-in adds, in samples. After changing it, the plug-in tells the host through
     ioChanged(). */
  VstInt32 initialDelay;
  VstInt32 realQualities;
  VstInt32 offQualities;
  float ioRatio;
  /* Leads from the C record back to the C++ effect; the tests expect it to equal the effect's
     address. */
  void *object; /* the plug-in's own */
  void *user;
  /* Identifies the plug-in to hosts, which store it in saved projects, so changing it breaks the
     link to them. */
  VstInt32 uniqueID;
  VstInt32 version;
  /* Overwrites the outputs instead of adding to them. Hosts look for effFlagsCanReplacing before
     calling it. */
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  /* Fills the record up to 144 bytes on 32-bit and 192 bytes on 64-bit targets. It must keep its
     size, or the size check at the end fails. */
  char future[56];
};

/* AEffect.flags */
enum VstAEffectFlags {
  /* Set once an editor is attached; hosts look at it before sending the effEdit opcodes. */
  effFlagsHasEditor = 1 << 0,
  effFlagsHasClip = 1 << 1,
  effFlagsHasVu = 1 << 2,
  effFlagsCanMono = 1 << 3,
  effFlagsCanReplacing = 1 << 4,
  /* Tells the host to save state through effGetChunk and effSetChunk instead of reading parameters
     one by one. */
  effFlagsProgramChunks = 1 << 5,
  /* Bits 6 and 7 have no name here, so the value jumps from 32 to 256. */
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsExtIsAsync = 1 << 10,
  effFlagsExtHasBuffer = 1 << 11,
  effFlagsCanDoubleReplacing = 1 << 12
};

/* Dispatcher opcodes, host to plug-in. */
enum AEffectOpcodes {
  /* These numbers are the binary contract with hosts already built, so none may be changed or
     reused. */
  effOpen = 0,
  /* Ends the effect's life: the effect and its editor are deleted, and the record must not be used
     afterwards. */
  effClose = 1,
  effSetProgram = 2,
  effGetProgram = 3,
  effSetProgramName = 4,
  effGetProgramName = 5,
  effGetParamLabel = 6,
  effGetParamDisplay = 7,
  effGetParamName = 8,
  effGetVu = 9,
  /* The rate comes in opt as a float, while effSetBlockSize takes its size from value. */
  effSetSampleRate = 10,
  effSetBlockSize = 11,
  /* value is 1 to switch processing on and 0 to switch it off, which lead to resume() and
     suspend(). */
  effMainsChanged = 12,
  /* ptr is the address of an ERect pointer, which the plug-in fills in; it does not receive a
     rectangle to write to. */
  effEditGetRect = 13,
  effEditOpen = 14,
  effEditClose = 15,
  effEditDraw = 16,
  effEditMouse = 17,
  effEditKey = 18,
  effEditIdle = 19,
  effEditTop = 20,
  effEditSleep = 21,
  effIdentify = 22,
  /* ptr is the address of a pointer to fill in, and the answer is the number of bytes there. 0
     means no data. */
  effGetChunk = 23,
  /* ptr holds the data and value its size in bytes. index is 1 for a single program and 0 for the
     whole bank. */
  effSetChunk = 24,
  effProcessEvents = 25,
  effCanBeAutomated = 26,
  effString2Parameter = 27,
  effGetNumProgramCategories = 28,
  effGetProgramNameIndexed = 29,
  effCopyProgram = 30,
  effConnectInput = 31,
  effConnectOutput = 32,
  effGetInputProperties = 33,
  effGetOutputProperties = 34,
  effGetPlugCategory = 35,
  effGetCurrentPosition = 36,
  effGetDestinationBuffer = 37,
  effOfflineNotify = 38,
  effOfflinePrepare = 39,
  effOfflineRun = 40,
  effProcessVarIo = 41,
  effSetSpeakerArrangement = 42,
  effSetBlockSizeAndSampleRate = 43,
  effSetBypass = 44,
  effGetEffectName = 45,
  effGetErrorText = 46,
  effGetVendorString = 47,
  effGetProductString = 48,
  effGetVendorVersion = 49,
  effVendorSpecific = 50,
  effCanDo = 51,
  effGetTailSize = 52,
  effIdle = 53,
  effGetIcon = 54,
  effSetViewPosition = 55,
  effGetParameterProperties = 56,
  effKeysRequired = 57,
  effGetVstVersion = 58,
  /* index carries the character, value the virtual key and opt the modifier bits. A nonzero answer
     says that the editor used the key. */
  effEditKeyDown = 59,
  effEditKeyUp = 60,
  effSetEditKnobMode = 61,
  effGetMidiProgramName = 62,
  effGetCurrentMidiProgram = 63,
  effGetMidiProgramCategory = 64,
  effHasMidiProgramsChanged = 65,
  effGetMidiKeyName = 66,
  /* Comes before a program change and effEndSetProgram after it, so a plug-in can treat the
     changes between them as one. */
  effBeginSetProgram = 67,
  effEndSetProgram = 68,
  effGetSpeakerArrangement = 69,
  effShellGetNextPlugin = 70,
  effStartProcess = 71,
  effStopProcess = 72,
  effSetTotalSampleToProcess = 73,
  effSetPanLaw = 74,
  effBeginLoadBank = 75,
  effBeginLoadProgram = 76,
  effSetProcessPrecision = 77,
  effGetNumMidiInputChannels = 78,
  effGetNumMidiOutputChannels = 79
};

/* Host opcodes, plug-in to host through audioMasterCallback. */
enum AudioMasterOpcodes {
  /* index names the parameter and opt carries its new value. */
  audioMasterAutomate = 0,
  audioMasterVersion = 1,
  audioMasterCurrentId = 2,
  audioMasterIdle = 3,
  audioMasterPinConnected = 4, /* answers 0 when the pin is connected */
  /* Number 5 is not declared here. The values are written out so that such gaps cannot shift the
     ones that follow. */
  audioMasterWantMidi = 6,
  /* value is a mask of VstTimeInfoFlags naming the wanted fields; the answer is the address of a
     VstTimeInfo, or 0. */
  audioMasterGetTime = 7,
  audioMasterProcessEvents = 8,
  audioMasterSetTime = 9,
  audioMasterTempoAt = 10,
  audioMasterGetNumAutomatableParameters = 11,
  audioMasterGetParameterQuantization = 12,
  audioMasterIOChanged = 13,
  audioMasterNeedIdle = 14,
  audioMasterSizeWindow = 15,
  audioMasterGetSampleRate = 16,
  audioMasterGetBlockSize = 17,
  audioMasterGetInputLatency = 18,
  audioMasterGetOutputLatency = 19,
  audioMasterGetPreviousPlug = 20,
  audioMasterGetNextPlug = 21,
  audioMasterWillReplaceOrAccumulate = 22,
  audioMasterGetCurrentProcessLevel = 23,
  audioMasterGetAutomationState = 24,
  audioMasterOfflineStart = 25,
  audioMasterOfflineRead = 26,
  audioMasterOfflineWrite = 27,
  audioMasterOfflineGetCurrentPass = 28,
  audioMasterOfflineGetCurrentMetaPass = 29,
  audioMasterSetOutputSampleRate = 30,
  audioMasterGetOutputSpeakerArrangement = 31,
  audioMasterGetVendorString = 32,
  audioMasterGetProductString = 33,
  audioMasterGetVendorVersion = 34,
  audioMasterVendorSpecific = 35,
  audioMasterSetIcon = 36,
  audioMasterCanDo = 37,
  audioMasterGetLanguage = 38,
  audioMasterOpenWindow = 39,
  audioMasterCloseWindow = 40,
  audioMasterGetDirectory = 41,
  audioMasterUpdateDisplay = 42,
  audioMasterBeginEdit = 43,
  audioMasterEndEdit = 44,
  audioMasterOpenFileSelector = 45,
  audioMasterCloseFileSelector = 46,
  audioMasterEditFile = 47,
  audioMasterGetChunkFile = 48,
  audioMasterGetInputSpeakerArrangement = 49
};

/* Sizes of the text fields the interface names (terminator included). */
enum VstStringConstants {
  /* As a capacity for copyText(), 24 leaves room for 23 characters and the terminator. */
  kVstMaxProgNameLen = 24,
  /* Very short: seven characters and the terminator, so "-12.345 dB" would be cut to "-12.345". */
  kVstMaxParamStrLen = 8,
  kVstMaxVendorStrLen = 64,
  kVstMaxProductStrLen = 64,
  kVstMaxEffectNameLen = 32,
  kVstMaxNameLen = 64,
  kVstMaxLabelLen = 64,
  kVstMaxShortLabelLen = 8,
  kVstMaxCategLabelLen = 24,
  kVstMaxFileNameLen = 100
};

/* effGetPlugCategory answers. */
enum VstPlugCategory {
  kPlugCategUnknown = 0,
  kPlugCategEffect = 1,
  kPlugCategSynth = 2,
  kPlugCategAnalysis = 3,
  kPlugCategMastering = 4,
  kPlugCategSpacializer = 5,
  kPlugCategRoomFx = 6,
  kPlugSurroundFx = 7,
  kPlugCategRestoration = 8,
  kPlugCategOfflineProcess = 9,
  kPlugCategShell = 10,
  kPlugCategGenerator = 11
};

/* audioMasterGetCurrentProcessLevel answers. */
enum VstProcessLevels {
  kVstProcessLevelUnknown = 0,
  kVstProcessLevelUser = 1,
  /* The call comes from the audio thread, where waiting or allocating can cause dropouts. */
  kVstProcessLevelRealtime = 2,
  kVstProcessLevelPrefetch = 3,
  kVstProcessLevelOffline = 4
};

/* Editor rectangle answered by effEditGetRect. */
typedef struct ERect {
  /* The order is top, left, bottom, right, not x, y, width, height. Width is right - left, so 0,
     0, 300, 400 describes an area 400 wide and 300 high. */
  VstInt16 top;
  VstInt16 left;
  VstInt16 bottom;
  VstInt16 right;
} ERect;

/* Events passed with effProcessEvents and audioMasterProcessEvents. */
enum VstEventTypes { kVstMidiType = 1, kVstSysExType = 6 };

/* The common view of an event. Code reads type first and then casts to VstMidiEvent or
   VstMidiSysexEvent, so the three must begin with the same four fields. */
typedef struct VstEvent {
  VstInt32 type;
  /* For a 32-byte VstMidiEvent that is 32 - 8 = 24. */
  VstInt32 byteSize; /* size of the event after these first two fields */
  /* Position in samples from the start of the current block. */
  VstInt32 deltaFrames;
  VstInt32 flags;
  /* Covers the 16 bytes that VstMidiEvent uses for its own fields, from noteLength to reserved2. */
  char data[16];
} VstEvent;

typedef struct VstEvents {
  VstInt32 numEvents;
  VstIntPtr reserved;
  /* A list of more than two events needs a larger allocation than sizeof(VstEvents). Five events
     on a 64-bit target take 16 + 5 * 8 = 56 bytes. Readers go by numEvents, not by the declared
     length. */
  VstEvent *events[2]; /* really numEvents entries */
} VstEvents;

/* Marks an event played live rather than from a recorded track. */
enum VstMidiEventFlags { kVstMidiEventIsRealtime = 1 << 0 };

typedef struct VstMidiEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  VstInt32 noteLength;
  VstInt32 noteOffset;
  /* Holds one short MIDI message of up to three bytes. char may be signed, so a status byte such
     as 0x90 needs a cast to unsigned char before it is compared. */
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
} VstMidiEvent;

typedef struct VstMidiSysexEvent {
  VstInt32 type;
  VstInt32 byteSize;
  VstInt32 deltaFrames;
  VstInt32 flags;
  /* Length of the data at sysexDump. The bytes lie outside the event, so copying the record copies
     only the pointer. */
  VstInt32 dumpBytes;
  VstIntPtr resvd1;
  char *sysexDump;
  VstIntPtr resvd2;
} VstMidiSysexEvent;

/* Transport and tempo, answered by audioMasterGetTime. */
typedef struct VstTimeInfo {
  /* Position in samples; the one position field with no validity bit in VstTimeInfoFlags. */
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  /* Musical position counted in quarter notes, as are the bar and cycle positions below. At 120
     beats per minute one second advances it by 2.0. */
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  VstInt32 timeSigNumerator;
  VstInt32 timeSigDenominator;
  VstInt32 smpteOffset;
  VstInt32 smpteFrameRate;
  VstInt32 samplesToNextClock;
  /* Says which fields above hold real values. A field whose bit is clear must be ignored, even if
     it looks plausible. */
  VstInt32 flags;
} VstTimeInfo;

enum VstTimeInfoFlags {
  /* The bits up to 7 describe the transport and automation state; those from 8 upwards say that a
     field is filled in. A playing host that supplies the tempo sets at least 2 + 1024 = 1026. */
  kVstTransportChanged = 1,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,
  kVstTransportRecording = 1 << 3,
  kVstAutomationWriting = 1 << 6,
  kVstAutomationReading = 1 << 7,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
  kVstSmpteValid = 1 << 14,
  kVstClockValid = 1 << 15
};

/* Pin description, effGetInputProperties and effGetOutputProperties. */
typedef struct VstPinProperties {
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  /* Counts only when kVstPinUseSpeaker is set in flags. */
  VstInt32 arrangementType;
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
} VstPinProperties;

enum VstPinPropertiesFlags {
  kVstPinIsActive = 1 << 0,
  /* Marks the pin as the first of a stereo pair, with the next pin as its partner. */
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2
};

/* Parameter description, effGetParameterProperties. */
typedef struct VstParameterProperties {
  /* The three float steps apply when kVstParameterUsesFloatStep is set. A reader has to check the
     matching flag before using any optional group in this record. */
  float stepFloat;
  float smallStepFloat;
  float largeStepFloat;
  char label[kVstMaxLabelLen];
  VstInt32 flags;
  /* The range applies with kVstParameterUsesIntegerMinMax and the two integer steps below with
     kVstParameterUsesIntStep. */
  VstInt32 minInteger;
  VstInt32 maxInteger;
  VstInt32 stepInteger;
  VstInt32 largeStepInteger;
  char shortLabel[kVstMaxShortLabelLen];
  /* Applies with kVstParameterSupportsDisplayIndex, while the category fields need
     kVstParameterSupportsDisplayCategory. */
  VstInt16 displayIndex;
  VstInt16 category;
  VstInt16 numParametersInCategory;
  VstInt16 reserved;
  char categoryLabel[kVstMaxCategLabelLen];
  char future[16];
} VstParameterProperties;

/* Each bit either describes the parameter or declares a group of VstParameterProperties fields
   filled in, so a plug-in sets the bit together with the fields. */
enum VstParameterFlags {
  kVstParameterIsSwitch = 1 << 0,
  kVstParameterUsesIntegerMinMax = 1 << 1,
  kVstParameterUsesFloatStep = 1 << 2,
  kVstParameterUsesIntStep = 1 << 3,
  kVstParameterSupportsDisplayIndex = 1 << 4,
  kVstParameterSupportsDisplayCategory = 1 << 5,
  kVstParameterCanRamp = 1 << 6
};

#pragma pack(pop)

#ifdef __cplusplus
}
#endif

/* Layout checks: a wrong offset here means a host reads garbage. */
#ifdef __cplusplus
#define VST2_LAYOUT_ASSERT(cond, msg) static_assert(cond, msg)
#else
/* C spells the check differently from C++. Supporting both lets the C test file compile the same
   assertions. */
#define VST2_LAYOUT_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* Pointer size in bytes. It is used only by the checks below and undefined after them, so it does
   not leak into files that include this header. */
#define VST2_P (sizeof(void *))

/* The checks below choose between the value for 4 and one other value, so they hold only if the
   other size is really 8. */
VST2_LAYOUT_ASSERT(sizeof(void *) == 4 || sizeof(void *) == 8, "32-bit or 64-bit targets only");
VST2_LAYOUT_ASSERT(offsetof(AEffect, dispatcher) == VST2_P, "AEffect.dispatcher");
/* Four function pointers follow magic, which takes a full pointer slot with its padding: 5 * 4 =
   20 or 5 * 8 = 40. */
VST2_LAYOUT_ASSERT(offsetof(AEffect, numPrograms) == 5 * VST2_P, "AEffect.numPrograms");
VST2_LAYOUT_ASSERT(offsetof(AEffect, flags) == 5 * VST2_P + 16, "AEffect.flags");
/* flags ends at byte 40 on 32-bit targets, where resvd1 follows at once, and at 60 on 64-bit ones,
   where four bytes of padding come first. */
VST2_LAYOUT_ASSERT(offsetof(AEffect, resvd1) == (VST2_P == 4 ? 40 : 64), "AEffect.resvd1");
VST2_LAYOUT_ASSERT(offsetof(AEffect, initialDelay) == (VST2_P == 4 ? 48 : 80), "AEffect.initialDelay");
VST2_LAYOUT_ASSERT(offsetof(AEffect, ioRatio) == (VST2_P == 4 ? 60 : 92), "AEffect.ioRatio");
VST2_LAYOUT_ASSERT(offsetof(AEffect, object) == (VST2_P == 4 ? 64 : 96), "AEffect.object");
VST2_LAYOUT_ASSERT(offsetof(AEffect, uniqueID) == (VST2_P == 4 ? 72 : 112), "AEffect.uniqueID");
VST2_LAYOUT_ASSERT(offsetof(AEffect, processReplacing) == (VST2_P == 4 ? 80 : 120), "AEffect.processReplacing");
VST2_LAYOUT_ASSERT(offsetof(AEffect, future) == (VST2_P == 4 ? 88 : 136), "AEffect.future");
/* future starts at 88 or 136 and takes 56 bytes, giving 144 or 192. */
VST2_LAYOUT_ASSERT(sizeof(AEffect) == (VST2_P == 4 ? 144 : 192), "AEffect size");

VST2_LAYOUT_ASSERT(sizeof(ERect) == 8, "ERect size");
VST2_LAYOUT_ASSERT(sizeof(VstEvent) == 32, "VstEvent size");
/* Must equal the size of VstEvent, since one is read through a pointer to the other. */
VST2_LAYOUT_ASSERT(sizeof(VstMidiEvent) == 32, "VstMidiEvent size");
VST2_LAYOUT_ASSERT(offsetof(VstMidiEvent, midiData) == 24, "VstMidiEvent.midiData");
/* numEvents and reserved each take one pointer slot, the first with padding on 64-bit targets. */
VST2_LAYOUT_ASSERT(offsetof(VstEvents, events) == (VST2_P == 4 ? 8 : 16), "VstEvents.events");
VST2_LAYOUT_ASSERT(sizeof(VstEvents) == (VST2_P == 4 ? 16 : 32), "VstEvents size");
/* On 64-bit targets five 32-bit fields take 20 bytes, four bytes of padding follow, and three
   8-byte fields end at 48. */
VST2_LAYOUT_ASSERT(sizeof(VstMidiSysexEvent) == (VST2_P == 4 ? 32 : 48), "VstMidiSysexEvent size");
/* Eight doubles come first, 8 * 8 = 64 bytes, the same on both targets because the record holds no
   pointers. */
VST2_LAYOUT_ASSERT(offsetof(VstTimeInfo, timeSigNumerator) == 64, "VstTimeInfo.timeSigNumerator");
VST2_LAYOUT_ASSERT(offsetof(VstTimeInfo, flags) == 84, "VstTimeInfo.flags");
VST2_LAYOUT_ASSERT(sizeof(VstTimeInfo) == 88, "VstTimeInfo size");
VST2_LAYOUT_ASSERT(offsetof(VstPinProperties, flags) == 64, "VstPinProperties.flags");
VST2_LAYOUT_ASSERT(offsetof(VstPinProperties, shortLabel) == 72, "VstPinProperties.shortLabel");
/* 64 + 4 + 4 + 8 + 48 = 128, so a longer label would have to come out of future. */
VST2_LAYOUT_ASSERT(sizeof(VstPinProperties) == 128, "VstPinProperties size");
VST2_LAYOUT_ASSERT(offsetof(VstParameterProperties, label) == 12, "VstParameterProperties.label");
VST2_LAYOUT_ASSERT(offsetof(VstParameterProperties, flags) == 76, "VstParameterProperties.flags");
VST2_LAYOUT_ASSERT(offsetof(VstParameterProperties, shortLabel) == 96, "VstParameterProperties.shortLabel");
VST2_LAYOUT_ASSERT(offsetof(VstParameterProperties, displayIndex) == 104, "VstParameterProperties.displayIndex");
/* The four 16-bit fields from 104 fill exactly eight bytes, so no padding comes before the text. */
VST2_LAYOUT_ASSERT(offsetof(VstParameterProperties, categoryLabel) == 112, "VstParameterProperties.categoryLabel");
VST2_LAYOUT_ASSERT(sizeof(VstParameterProperties) == 152, "VstParameterProperties size");

#undef VST2_P

#endif
