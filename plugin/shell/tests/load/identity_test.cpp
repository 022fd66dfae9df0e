/*
 * Checks what the plug-in says about itself: its exports, the fields of the effect record, its
 * names, its capabilities and its pins. The two PluginEntry tests work on the library directly,
 * while the Identity tests use the effect that the fixture has just built. Tables pair a query
 * with its expected answer, and buffers filled beforehand show whether a refused query wrote
 * anything.
 */
#include <cstring>

#include "plugin_fixture.h"

namespace {

TEST(PluginEntry, ExportsMainAndVstPluginMain) {
  ASSERT_TRUE(pluginLibrary().loaded()) << pluginLibrary().error();
  EXPECT_NE(pluginLibrary().entry("main"), nullptr);
  EXPECT_NE(pluginLibrary().entry("VSTPluginMain"), nullptr);
}

TEST(PluginEntry, HostVersionZeroGivesNoEffect) {
  ASSERT_TRUE(pluginLibrary().loaded()) << pluginLibrary().error();
  // No fixture runs here, so the shared host must be cleared by hand or it would keep the calls
  // and answers of an earlier test.
  TestHost::current().reset();
  TestHost::current().version = 0;
  EXPECT_EQ(pluginMain()(TestHost::callback), nullptr);
  // The whole log is compared: after a version of 0 the plug-in must give up without asking
  // anything else.
  EXPECT_EQ(TestHost::current().opcodes(), std::vector<VstInt32>{audioMasterVersion});
}

using Identity = PluginTest;

TEST_F(Identity, RecordDeclaresTheStereoEqualiser) {
  EXPECT_EQ(effect->magic, kEffectMagic);
  EXPECT_EQ(effect->numPrograms, 64);
  EXPECT_EQ(effect->numParams, 37);
  EXPECT_EQ(effect->numInputs, 2);
  EXPECT_EQ(effect->numOutputs, 2);
  EXPECT_EQ(effect->uniqueID, 0x4F564C44);  // 'OVLD'
  EXPECT_EQ(effect->version, 1);
  EXPECT_EQ(effect->resvd1, 0);
  EXPECT_TRUE(effect->flags & effFlagsCanReplacing);
  EXPECT_TRUE(effect->flags & effFlagsCanMono);
  EXPECT_FALSE(effect->flags & effFlagsProgramChunks);
  EXPECT_FALSE(effect->flags & effFlagsIsSynth);
  ERect* rect = nullptr;  // the has-editor flag stands exactly when there is an editor to ask
  // Both sides are reduced to true or false before comparing, since the flag is a bit mask and the
  // answer a plain number.
  EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect) != 0, (effect->flags & effFlagsHasEditor) != 0);
  EXPECT_NE(effect->process, nullptr);
  EXPECT_NE(effect->processReplacing, nullptr);
  EXPECT_NE(effect->setParameter, nullptr);
  EXPECT_NE(effect->getParameter, nullptr);
}

TEST_F(Identity, ConstructionAsksTheHostInOrder) {
  // SetUp cleared the log just before main, so it holds the calls made during construction.
  const std::vector<VstInt32> calls = host().opcodes();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), audioMasterVersion);
  // Gives the place of the first call with that opcode, or -1 if there was none. Requiring the
  // ioChanged place to be above 0 therefore proves that the call happened, and each later
  // comparison proves the same for its own opcode.
  auto position = [&calls](VstInt32 opcode) {
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == opcode) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GT(position(audioMasterIOChanged), 0);
  EXPECT_GT(position(audioMasterGetOutputLatency), position(audioMasterIOChanged));
  EXPECT_GT(position(audioMasterGetBlockSize), position(audioMasterGetOutputLatency));
}

TEST_F(Identity, NamesVendorAndCategory) {
  VstIntPtr answer = 0;
  EXPECT_EQ(text(effGetEffectName, 0, 0, &answer), "Orvik Lindrel");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(text(effGetVendorString, 0, 0, &answer), "Halvard Audio");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(text(effGetProductString, 0, 0, &answer), "Orvik Lindrel - parametric EQ solution");
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(dispatch(effGetVendorVersion), 1);
  EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategMastering);
  EXPECT_EQ(dispatch(effGetTailSize), 1024);
  EXPECT_EQ(dispatch(effGetVu), 0);
  // A chunk request answers 0, in keeping with the cleared program-chunks flag; answer only lends
  // a valid address.
  EXPECT_EQ(dispatch(effGetChunk, 0, 0, &answer), 0);
}

TEST_F(Identity, CanDoAnswersOneOrZeroNeverMinusOne) {
  const struct {
    const char* question;
    VstIntPtr answer;
  } rows[] = {{"offline", 1},  {"plugAsChannelInsert", 1}, {"mixDryWet", 1}, {"1in1out", 1},
              {"2in2out", 1},  {"1in2out", 0},             {"Offline", 0},   {"offline ", 0},
              {"2in2", 0},     {"receiveVstEvents", 0},    {"", 0}};
  for (const auto& row : rows) {
    char question[64];
    // dispatch takes a pointer to non-const data, so the literal is copied into a writable array.
    std::strcpy(question, row.question);
    EXPECT_EQ(dispatch(effCanDo, 0, 0, question), row.answer) << '"' << row.question << '"';
  }
}

TEST_F(Identity, PinPropertiesNameEachPinAndMarkTheStereoPair) {
  const struct {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr answer;
    // Null marks an index without a pin, where the structure must come back unchanged.
    const char* label;
    VstInt32 flags;
  } rows[] = {
      {effGetInputProperties, 0, 1, "Orvik Lindrel 1 In", kVstPinIsActive},
      {effGetInputProperties, 1, 1, "Orvik Lindrel 2 In", kVstPinIsActive | kVstPinIsStereo},
      {effGetOutputProperties, 0, 1, "Orvik Lindrel 1 Out", kVstPinIsActive},
      {effGetOutputProperties, 1, 1, "Orvik Lindrel 2 Out", kVstPinIsActive | kVstPinIsStereo},
      {effGetInputProperties, 2, 0, nullptr, 0},
      {effGetOutputProperties, 7, 0, nullptr, 0},
      {effGetInputProperties, -1, 0, nullptr, 0},
  };
  for (const auto& row : rows) {
    VstPinProperties pin;
    // A recognisable fill and a copy of it let the test tell the fields that were written from
    // those left alone.
    std::memset(&pin, 0x5A, sizeof pin);
    VstPinProperties untouched = pin;
    EXPECT_EQ(dispatch(row.opcode, row.index, 0, &pin), row.answer) << row.opcode << " " << row.index;
    if (!row.label) {
      EXPECT_EQ(std::memcmp(&pin, &untouched, sizeof pin), 0) << row.opcode << " " << row.index;
      continue;
    }
    EXPECT_STREQ(pin.label, row.label);
    EXPECT_EQ(pin.flags, row.flags);
    EXPECT_EQ(pin.arrangementType, untouched.arrangementType);  // other fields are left alone
    EXPECT_EQ(std::memcmp(pin.shortLabel, untouched.shortLabel, sizeof pin.shortLabel), 0);
  }
}

}  // namespace
