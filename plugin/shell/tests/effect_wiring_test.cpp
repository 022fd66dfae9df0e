// The effect object driven directly: the engine's host questions, the editor call sites and the
// latency members the editor reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "aeffguieditor.h"
#include "eq_effect.h"

namespace {

struct Host {
  VstIntPtr outputLatency = 0;
  VstIntPtr blockSize = 0;
};
Host host;

VstIntPtr VSTCALLBACK answer(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetOutputLatency: return host.outputLatency;
    case audioMasterGetBlockSize: return host.blockSize;
    default: return 0;
  }
}

struct RecordingEditor : AEffGUIEditor {
  explicit RecordingEditor(AudioEffect* owner) : AEffGUIEditor(owner) {}
  void setParameter(VstInt32 index, float value) override {
    calls.push_back("set " + std::to_string(index) + " " + std::to_string(value));
  }
  void postUpdate() override { calls.push_back("post"); }
  std::vector<std::string> calls;
};

class EffectWiring : public ::testing::Test {
protected:
  void SetUp() override {
    host = Host();
    effect = std::make_unique<EqEffect>(answer);
  }
  std::unique_ptr<EqEffect> effect;
};

TEST_F(EffectWiring, ResumeSizesTheMetersFromTheHostsLatencyAndBlock) {
  const struct {
    VstIntPtr latency;
    VstIntPtr block;
    int writeIndex;
    int holdBlocks;
  } rows[] = {
      {1024, 256, 3, 344},  // the editor sees entries three blocks late
      {0, 256, 1, 344},
      {100000, 64, 255, 1378},
  };
  for (const auto& row : rows) {
    host.outputLatency = row.latency;
    host.blockSize = row.block;
    effect->resume();
    EXPECT_EQ(effect->getEqualiser().meterWriteIndex.load(), row.writeIndex) << row.latency << "/" << row.block;
    EXPECT_EQ(effect->getEqualiser().peakHoldBlocks(), row.holdBlocks) << row.latency << "/" << row.block;
  }
}

TEST_F(EffectWiring, LatencyMembersForTheEditor) {
  effect->setProgram(3);  // "Energy drink": VintLim with oversampling
  EXPECT_EQ(effect->latencySamples(), 126);
  EXPECT_NEAR(effect->latencyMs(), 2.857, 0.001);
  effect->setParameter(0, 0.0f);
  EXPECT_EQ(effect->latencySamples(), 0);
  EXPECT_EQ(effect->latencyMs(), 0.0);
  EXPECT_EQ(effect->getAeffect()->initialDelay, 126);  // changing Power alone reports nothing
  EXPECT_TRUE(effect->reportLatency());
  EXPECT_EQ(effect->getAeffect()->initialDelay, 0);
}

TEST_F(EffectWiring, AttachedEditorHearsOfEveryChange) {
  // The recording editor takes the place of the one the constructor made; the effect owns and
  // deletes the new one, the test the old one.
  std::unique_ptr<AEffEditor> built(effect->getEditor());
  auto* editor = new RecordingEditor(effect.get());
  built.reset();
  EXPECT_EQ(effect->getEditor(), editor);
  EXPECT_TRUE(effect->getAeffect()->flags & effFlagsHasEditor);

  effect->setParameter(17, 0.25f);
  EXPECT_EQ(editor->calls, (std::vector<std::string>{"set 17 0.250000", "post"}));

  editor->calls.clear();
  effect->setParameter(17, 0.75f);
  effect->setParameter(1, 1.0f);  // with an editor attached the editor performs the reset
  EXPECT_EQ(effect->getParameter(17), 0.75f);

  editor->calls.clear();
  effect->setProgram(2);
  ASSERT_FALSE(editor->calls.empty());
  EXPECT_EQ(editor->calls.back(), "post");
  EXPECT_EQ(editor->calls.size(), 2u * 44 + 1);  // 37 applied values, 7 band switches again at resume, the final post
}

}  // namespace

// A program change designs each band once, at the end, and a host's bracket around a whole walk
// through the programs (a save) designs only the program left current: the sections must end as
// the values set one by one, each designed at once, leave them.
TEST_F(EffectWiring, ProgramChangesDesignTheBandsAsTheirValuesOneByOneWould) {
  auto sameSections = [](lindrel::Equaliser& a, lindrel::Equaliser& b) {
    for (int s = 0; s < lindrel::kSectionCount; ++s) {
      const lindrel::FilterSection& x = a.section(s);
      const lindrel::FilterSection& y = b.section(s);
      const double xs[] = {x.rate(), x.frequency(), x.q(), x.gain(), x.step(), x.target().b0, x.target().b1,
                           x.target().b2, x.target().a1, x.target().a2};
      const double ys[] = {y.rate(), y.frequency(), y.q(), y.gain(), y.step(), y.target().b0, y.target().b1,
                           y.target().b2, y.target().a1, y.target().a2};
      for (size_t k = 0; k < std::size(xs); ++k) {
        if (xs[k] != ys[k]) return testing::AssertionFailure() << "section " << s << " field " << k;
      }
    }
    return testing::AssertionSuccess();
  };
  EqEffect oneByOne(answer);
  for (VstInt32 program : {3, 0, 17, 3, 50, 8}) {
    effect->setProgram(program);
    for (int index : lindrel::kProgramApplyOrder) oneByOne.setParameter(index, effect->getParameter(index));
    EXPECT_TRUE(sameSections(effect->getEqualiser(), oneByOne.getEqualiser())) << "program " << program;
  }
  effect->dispatcher(effBeginSetProgram, 0, 0, nullptr, 0.0f);
  for (VstInt32 program = 0; program < EqEffect::kNumPrograms; ++program) effect->setProgram(program);
  effect->setProgram(8);
  effect->dispatcher(effEndSetProgram, 0, 0, nullptr, 0.0f);
  EXPECT_TRUE(sameSections(effect->getEqualiser(), oneByOne.getEqualiser())) << "after a bracketed walk";
}
