/*
 * Drives effects through their C record, as a host would, and checks both the answers and the
 * calls that go back out. Probe is the effect under test; its master callback, recordingHost(),
 * logs each call in hostCalls and returns hostAnswer. Both are globals because a C callback has no
 * place for test state, and the fixture resets them before each test. Tests set hostAnswer, act
 * through dispatch() or a Probe method, then compare the log and the values Probe recorded.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "aeffguieditor.h"
#include "audioeffectx.h"

namespace {

// One logged callback. The effect and ptr arguments are not kept, so tests cannot check them here.
struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
};

std::vector<HostCall> hostCalls;
VstIntPtr hostAnswer = 0;

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt) {
  hostCalls.push_back({opcode, index, value, opt});
  return hostAnswer;
}

struct Probe : AudioEffectX {
  // Four programs and three parameters: valid program numbers are 0 to 3, which the range test
  // below relies on.
  explicit Probe(bool* destroyedFlag = nullptr) : AudioEffectX(recordingHost, 4, 3), destroyed(destroyedFlag) {}
  ~Probe() override {
    if (destroyed) *destroyed = true;
  }
  void setProgram(VstInt32 program) override {
    // Logs the call and then forwards it, so the base class still stores the program that
    // effGetProgram reports.
    programCalls.push_back(program);
    AudioEffectX::setProgram(program);
  }
  void setParameter(VstInt32 index, float value) override {
    // Notes how long the host log was at this moment, which lets a test prove whether the host was
    // told before or after.
    hostCallsAtSetParameter = hostCalls.size();
    lastIndex = index;
    lastValue = value;
  }
  // May be null; tests that do not watch destruction leave it so.
  bool* destroyed;
  std::vector<VstInt32> programCalls;
  std::size_t hostCallsAtSetParameter = 0;
  VstInt32 lastIndex = -1;
  float lastValue = 0.0f;
};

struct Editor : AEffGUIEditor {
  Editor(AudioEffect* owner, bool* destroyedFlag) : AEffGUIEditor(owner), destroyed(destroyedFlag) {}
  // Unlike Probe, this writes without a check, so the flag must be given and must outlive the
  // editor.
  ~Editor() override { *destroyed = true; }
  bool* destroyed;
};

VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f) {
  // Calls through the function pointer in the record, so the static entry into the C++ object is
  // tested too.
  return e->dispatcher(e, opcode, index, value, ptr, opt);
}

class AudioEffectTest : public ::testing::Test {
protected:
  void SetUp() override {
    hostCalls.clear();
    hostAnswer = 0;
  }
};

TEST_F(AudioEffectTest, RecordStartsWithPublishedDefaults) {
  Probe probe;
  const AEffect* e = probe.getAeffect();
  // The bytes 56 73 74 50 spell "VstP". Writing the number out checks the header's macro as well.
  EXPECT_EQ(e->magic, 0x56737450);
  EXPECT_EQ(e->object, &probe);
  EXPECT_EQ(e->numPrograms, 4);
  EXPECT_EQ(e->numParams, 3);
  EXPECT_EQ(e->version, 1);
  EXPECT_EQ(e->flags, 0);
  EXPECT_EQ(e->resvd1, 0);
  EXPECT_EQ(probe.getSampleRate(), 44100.0f);
  EXPECT_EQ(probe.getBlockSize(), 1024);
}

TEST_F(AudioEffectTest, SetProgramPassesOnlyIndicesInsideTheBank) {
  Probe probe;
  AEffect* e = probe.getAeffect();
  // With four programs, -1, 4 and 1000 must be dropped, while 3 and 0 are the two edges that pass.
  for (VstIntPtr program : {VstIntPtr{-1}, VstIntPtr{4}, VstIntPtr{1000}, VstIntPtr{3}, VstIntPtr{0}})
    dispatch(e, effSetProgram, static_cast<VstInt32>(program), program);
  EXPECT_EQ(probe.programCalls, (std::vector<VstInt32>{3, 0}));
  // 0 was the last accepted program, so it is the current one.
  EXPECT_EQ(dispatch(e, effGetProgram), 0);
}

TEST_F(AudioEffectTest, BaseDefaultsStoreAndAnswerNeutrally) {
  Probe probe;
  AEffect* e = probe.getAeffect();
  // The rate is read from opt, whereas the block size in the next call travels in value.
  dispatch(e, effSetSampleRate, 0, 96000, nullptr, 96000.0f);
  dispatch(e, effSetBlockSize, 0, 512);
  EXPECT_EQ(probe.getSampleRate(), 96000.0f);
  EXPECT_EQ(probe.getBlockSize(), 512);
  // Starts as a non-null pointer; the answer 0 is what says there is no chunk.
  void* chunk = &probe;
  EXPECT_EQ(dispatch(e, effGetChunk, 0, 0, &chunk), 0);
  EXPECT_EQ(dispatch(e, effSetChunk, 1, 16, &probe), 0);
  char text[32] = "untouched";
  dispatch(e, effGetProgramName, 0, 0, text);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(dispatch(e, effEditOpen), 0);
  ERect* rect = nullptr;
  EXPECT_EQ(dispatch(e, effEditGetRect, 0, 0, &rect), 0);
  // Neither construction nor any of these requests may call the host.
  EXPECT_TRUE(hostCalls.empty());
}

TEST_F(AudioEffectTest, NullBuffersAreRefused) {
  Probe probe;
  AEffect* e = probe.getAeffect();
  // dispatch() passes a null ptr by default. The list mixes opcodes handled by the base class with
  // those from needsPointer().
  for (VstInt32 opcode : {effSetProgramName, effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName,
                          effEditGetRect, effGetChunk, effSetChunk, effProcessEvents, effGetProgramNameIndexed,
                          effGetInputProperties, effGetOutputProperties, effGetEffectName, effGetVendorString,
                          effGetProductString, effCanDo, effGetParameterProperties})
    EXPECT_EQ(dispatch(e, opcode), 0) << "opcode " << opcode;
}

TEST_F(AudioEffectTest, CloseDeletesEffectAndItsEditor) {
  bool effectGone = false;
  bool editorGone = false;
  // Both objects are on the heap because effClose deletes them. The test must not delete them
  // itself, nor use e after closing.
  auto* probe = new Probe(&effectGone);
  // Constructing the editor with its owner is enough to attach it, as the next checks show.
  auto* editor = new Editor(probe, &editorGone);
  AEffect* e = probe->getAeffect();
  EXPECT_EQ(probe->getEditor(), editor);
  EXPECT_TRUE(e->flags & effFlagsHasEditor);
  ERect* rect = nullptr;
  EXPECT_EQ(dispatch(e, effEditGetRect, 0, 0, &rect), 1);
  EXPECT_NE(rect, nullptr);
  EXPECT_EQ(dispatch(e, effClose), 1);
  EXPECT_TRUE(effectGone);
  EXPECT_TRUE(editorGone);
}

TEST_F(AudioEffectTest, AutomationTellsTheHostAfterStoring) {
  Probe probe;
  probe.setParameterAutomated(2, 0.25f);
  EXPECT_EQ(probe.lastIndex, 2);
  // The log was still empty when setParameter() ran, so the value was stored before the host heard
  // of it.
  EXPECT_EQ(probe.hostCallsAtSetParameter, 0u);
  ASSERT_EQ(hostCalls.size(), 1u);
  EXPECT_EQ(hostCalls[0].opcode, audioMasterAutomate);
  EXPECT_EQ(hostCalls[0].index, 2);
  EXPECT_EQ(hostCalls[0].opt, 0.25f);
}

TEST_F(AudioEffectTest, HostQueriesReadTheAnswersTheWayTheInterfaceDefines) {
  Probe probe;
  hostAnswer = 0;
  EXPECT_TRUE(probe.isInputConnected(1));  // 0 means connected
  EXPECT_EQ(probe.updateBlockSize(), 1024);  // 0 keeps the stored size
  EXPECT_EQ(probe.getMasterVersion(), 1);
  hostAnswer = 1;
  EXPECT_FALSE(probe.isInputConnected(1));
  hostAnswer = 256;
  EXPECT_EQ(probe.updateBlockSize(), 256);
  // A negative answer reaches the caller of canHostDo() unchanged, but updateBlockSize() treats it
  // as no answer and keeps 256.
  hostAnswer = -1;
  char reportConnectionChanges[] = "reportConnectionChanges";
  EXPECT_EQ(probe.canHostDo(reportConnectionChanges), -1);
  EXPECT_EQ(probe.updateBlockSize(), 256);

  // The seven calls in the order made above; each query must reach the host exactly once, even
  // when the stored value is kept.
  const std::vector<VstInt32> expected{audioMasterPinConnected, audioMasterGetBlockSize, audioMasterVersion,
                                       audioMasterPinConnected, audioMasterGetBlockSize, audioMasterCanDo,
                                       audioMasterGetBlockSize};
  ASSERT_EQ(hostCalls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(hostCalls[i].opcode, expected[i]) << i;
  EXPECT_EQ(hostCalls[0].index, 1);
  EXPECT_EQ(hostCalls[0].value, 0);
}

TEST_F(AudioEffectTest, MainsChangedSuspendsAndResumes) {
  // Appends a letter per call, so the string shows order as well as count: value 1 resumes ("r"),
  // then value 0 suspends ("s").
  struct Mains : AudioEffectX {
    Mains() : AudioEffectX(recordingHost, 1, 1) {}
    void suspend() override { calls += "s"; }
    void resume() override { calls += "r"; }
    std::string calls;
  } mains;
  AEffect* e = mains.getAeffect();
  dispatch(e, effMainsChanged, 0, 1);
  dispatch(e, effMainsChanged, 0, 0);
  EXPECT_EQ(mains.calls, "rs");
}

}  // namespace
