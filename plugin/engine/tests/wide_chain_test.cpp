// The one- and two-lane cascades (baseline and FMA builds) against processSample, and those with several sections per register against
// the two-lane one: same stream, same state afterwards, bit for bit, for every chain length, across rest, glide
// and a mix of both.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "cpu_features.h"
#include "section_chain.h"

namespace lindrel {
namespace {

// Takes the coefficients the section is heading for, its glide step and its running state, so
// lanes loaded from the result continue from where the reference section stands.
AudioSection audioCopy(const FilterSection& f) {
  const Coefficients& t = f.target();
  return {{t.b0, t.b1, t.b2, t.a1, t.a2}, f.step(), f.state()};
}

// A stereo section: two channels of one design, the right one with its own history.
struct StereoSection {
  FilterSection left, right;
};

// Derives the whole design from k, so the same k gives the same section in every test. For k = 8
// that is a HighPass at 60 * 81 = 4860 Hz with gain 7.5 and q 2.9. Type and gain repeat with
// different periods, 5 and 3, which varies their combinations along a chain.
StereoSection makeSection(int k, bool resting) {
  const FilterType types[] = {FilterType::LowShelf, FilterType::Peak, FilterType::HighShelf, FilterType::HighPass,
                              FilterType::LowPass};
  const FilterType type = types[k % 5];
  const double freq = 60.0 * (k + 1) * (k + 1), gain = (k % 3 - 1) * 7.5, q = 0.5 + 0.3 * k;
  StereoSection s{{44100.0, type, freq, q, gain}, {44100.0, type, freq, q, gain}};
  if (resting)  // long enough for the glide to settle into its two-value cycle
    for (int i = 0; i < 40000; ++i) {
      // Both channels run equally long, so left and right stop at the same point of that cycle.
      s.left.processSample(0.0);
      s.right.processSample(0.0);
    }
  return s;
}

// Compares representations rather than values: 0.0 and -0.0 differ here, and a NaN equals itself
// if its bits match. T must have no padding, whose bytes could differ between equal values.
template <class T>
bool sameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameState(const LaneSection<Pair>& a, const LaneSection<Pair>& b) {
  // Goes field by field because a memcmp over the whole struct would also compare any padding.
  // Histories, smoothed values and the prepared even and odd values must all agree, since a later
  // run starts from them.
  return sameBytes(a.smoothed, b.smoothed) && sameBytes(a.offset, b.offset) && sameBytes(a.xs, b.xs) &&
         sameBytes(a.ys, b.ys) && sameBytes(a.restEven, b.restEven) && sameBytes(a.restOdd, b.restOdd) &&
         sameBytes(a.offsetEven, b.offsetEven) && sameBytes(a.offsetOdd, b.offsetOdd) &&
         sameBytes(a.termEven, b.termEven) && sameBytes(a.termOdd, b.termOdd) && sameBytes(a.biasEven, b.biasEven) &&
         sameBytes(a.biasOdd, b.biasOdd) && a.resting == b.resting;
}

// The plain definition: every sample through each section's processSample in chain order. The FMA
// build's kernels give its bits; the baseline's where it fuses, and without FMA (x86) within rounding:
// a thousandth of a float step of the signal, both channels of a pair as each on its own.
TEST(Chain, OneAndTwoLaneCascadesDoTheArithmeticOfProcessSample) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  const bool fused = cpuHasFma();
  double worst = 0.0;
  for (int count = 1; count <= 9; ++count) {
    std::vector<StereoSection> reference;
    for (int k = 0; k < count; ++k) reference.push_back(makeSection(k, k % 3 != 1));
    LaneSection<Pair> pairs[9];
    LaneSection<double> lefts[9], rights[9];
    LaneSection<Pair> fusedPairs[9];
    LaneSection<double> fusedLefts[9], fusedRights[9];
    for (int k = 0; k < count; ++k) {
      loadLane(pairs[k], audioCopy(reference[k].left), audioCopy(reference[k].right));
      loadLane(lefts[k], audioCopy(reference[k].left));
      loadLane(rights[k], audioCopy(reference[k].right));
      fusedPairs[k] = pairs[k];
      fusedLefts[k] = lefts[k];
      fusedRights[k] = rights[k];
    }
    // Runs shorter and longer than the warm-up and drain, odd and even, one after another.
    for (int length : {1, count - 2, count - 1, count, count + 1, 2, 37, 130, 3}) {
      if (length <= 0) continue;
      std::vector<double> in(2 * static_cast<size_t>(length));
      for (double& x : in) x = d(rng);
      std::vector<double> paired = in, single = in, fusedPaired = in, fusedSingle = in;
      Pair lastPair[9];
      double lastL[9], lastR[9];
      for (int k = 0; k < count; ++k) {
        prepareRest(pairs[k]);
        prepareRest(lefts[k]);
        prepareRest(rights[k]);
        if (!fused) continue;  // built for AVX and FMA
        prepareRestFused(fusedPairs[k]);
        prepareRestFused(fusedLefts[k]);
        prepareRestFused(fusedRights[k]);
      }
      runChain(pairs, count, paired.data(), length, 0, lastPair);
      runChain(lefts, count, single.data(), length, 0, lastL);
      runChain(rights, count, single.data(), length, 1, lastR);
      if (fused) {
        runChainFused(fusedPairs, count, fusedPaired.data(), length, 0, lastPair, nullptr);
        runChainFused(fusedLefts, count, fusedSingle.data(), length, 0, lastL);
        runChainFused(fusedRights, count, fusedSingle.data(), length, 1, lastR);
      }
      ASSERT_EQ(std::memcmp(paired.data(), single.data(), sizeof(double) * paired.size()), 0)
          << "count " << count << " length " << length;
      for (int i = 0; i < length; ++i) {
        double yl = in[2 * static_cast<size_t>(i)], yr = in[2 * static_cast<size_t>(i) + 1];
        for (StereoSection& s : reference) {
          yl = s.left.processSample(yl);
          yr = s.right.processSample(yr);
        }
        const double expected[2] = {yl, yr};
        const double* baseline = &paired[2 * static_cast<size_t>(i)];
        if (kMulAddFuses) {
          ASSERT_EQ(std::memcmp(baseline, expected, sizeof expected), 0)
              << "count " << count << " length " << length << " sample " << i;
        } else {
          for (int c = 0; c < 2; ++c) worst = std::max(worst, std::fabs(baseline[c] - expected[c]));
        }
        if (!fused) continue;
        ASSERT_EQ(std::memcmp(&fusedPaired[2 * static_cast<size_t>(i)], expected, sizeof expected), 0)
            << "fused, count " << count << " length " << length << " sample " << i;
        ASSERT_EQ(std::memcmp(&fusedSingle[2 * static_cast<size_t>(i)], expected, sizeof expected), 0)
            << "fused, count " << count << " length " << length << " sample " << i;
      }
    }
  }
  EXPECT_LE(worst, 1e-3 * 0x1p-24);  // the inputs' level is about 1 (measured: 7e-12)
}

// One register width under test. The steps pointer may be called only when available is true,
// hence the skip at the start of each test.
struct Width {
  const char* name;
  bool available;
  FullSteps steps;
};

class WideChain : public testing::TestWithParam<Width> {};

TEST_P(WideChain, MatchesTheTwoLaneCascadeBitForBit) {
  if (!GetParam().available) GTEST_SKIP() << GetParam().name << " not on this processor";
  // Which sections glide; with four sections a register, the last four give every other choice of
  // gliding registers in a chain of nine.
  enum Mix { AllResting, AllGliding, Mixed, LastGliding, FromTheFifth, FirstFourAndNinth };
  auto rests = [](Mix mix, int k, int count) {
    switch (mix) {
      case AllResting: return true;
      case AllGliding: return false;
      case Mixed: return k % 3 != 1;
      case LastGliding: return k != count - 1;
      case FromTheFifth: return k < 4;
      case FirstFourAndNinth: return k >= 4 && k < 8;
    }
    return true;
  };
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int count = 1; count <= 9; ++count) {
    for (Mix mix : {AllResting, AllGliding, Mixed, LastGliding, FromTheFifth, FirstFourAndNinth}) {
      std::vector<StereoSection> designs;
      for (int k = 0; k < count; ++k) designs.push_back(makeSection(k, rests(mix, k, count)));
      LaneSection<Pair> narrow[9], fusedWide[9];
      for (int k = 0; k < count; ++k) {
        const AudioSection l = audioCopy(designs[k].left), r = audioCopy(designs[k].right);
        loadLane(narrow[k], l, r);
        ASSERT_EQ(prepareRestFused(narrow[k]), designs[k].left.step() > 0.0 && rests(mix, k, count));
        fusedWide[k] = narrow[k];
      }
      // Runs shorter than the chain, odd and even, one after another on the same sections; the wide
      // ones keep their registers from run to run, and give them back to be compared after each.
      KeptRegisters keptC;
      // Whatever the memory held before (here: not a number), the kept history is that of the sections.
      std::memset(keptC.carried, 0xff, sizeof keptC.carried);
      Pair lastA[9], lastC[9];
      for (int length : {1, count - 1, count, count + 1, 2, 255, 256, 3, 128}) {
        if (length <= 0) continue;
        std::vector<double> a(2 * length);
        for (double& x : a) x = d(rng);
        std::vector<double> c = a;
        runChainFused(narrow, count, a.data(), length, 0, lastA, nullptr);
        runChainFused(fusedWide, count, c.data(), length, 0, lastC, GetParam().steps, &keptC);
        ASSERT_EQ(std::memcmp(a.data(), c.data(), sizeof(double) * a.size()), 0)
            << "count " << count << " mix " << mix << " length " << length;
        if (keptC.giveBack) {
          ASSERT_TRUE(keptC.historyFinite(keptC)) << "count " << count << " length " << length;
        }
        if (length == 256) continue;  // the next run goes on from the registers kept
        keptC.takeBack();
        for (int k = 0; k < count; ++k) {
          ASSERT_TRUE(sameState(narrow[k], fusedWide[k])) << "count " << count << " mix " << mix << " section " << k;
          ASSERT_TRUE(sameBytes(lastA[k], lastC[k])) << "count " << count << " mix " << mix << " section " << k;
        }
      }
    }
  }
}

#if defined(__i386__) && defined(_WIN32)
// Calls wide(a1 .. a8) with the stack 4 bytes off the 16-byte alignment that GCC's code expects on
// entry, as a 32-bit Windows host may call a plug-in.
extern "C" void callWithStackOffByFour(FullSteps wide, LaneSection<Pair>*, int, Pair*, double*, int, int, int,
                                       StepKind, KeptRegisters*);
asm(R"(
  .text
  .globl _callWithStackOffByFour
_callWithStackOffByFour:
  push %ebp
  mov %esp, %ebp
  and $-16, %esp
  sub $8, %esp  # with nine arguments, the entry still 4 bytes off
  push 44(%ebp)
  push 40(%ebp)
  push 36(%ebp)
  push 32(%ebp)
  push 28(%ebp)
  push 24(%ebp)
  push 20(%ebp)
  push 16(%ebp)
  push 12(%ebp)
  call *8(%ebp)
  mov %ebp, %esp
  pop %ebp
  ret
)");

TEST_P(WideChain, RunsOnAStackAlignedToFourBytesOnly) {
  if (!GetParam().available) GTEST_SKIP() << GetParam().name << " not on this processor";
  for (StepKind kind : {StepKind::Rest, StepKind::Glide, StepKind::Mixed}) {
    LaneSection<Pair> aligned[9], offByFour[9];
    for (int k = 0; k < 9; ++k) {
      const StereoSection s = makeSection(k, kind == StepKind::Rest || (kind == StepKind::Mixed && k % 2 == 0));
      loadLane(aligned[k], audioCopy(s.left), audioCopy(s.right));
      prepareRestFused(aligned[k]);
      offByFour[k] = aligned[k];
    }
    std::vector<double> a(2 * 300);
    for (size_t i = 0; i < a.size(); ++i) a[i] = std::sin(0.01 * static_cast<double>(i * i));
    std::vector<double> b = a;
    Pair carryA[9] = {}, carryB[9] = {};
    // At rest the whole wavefront, warm-up and drain included; otherwise the full steps.
    const int from = kind == StepKind::Rest ? 0 : 8, to = kind == StepKind::Rest ? 292 : 300;
    KeptRegisters keptA, keptB;
    GetParam().steps(aligned, 9, carryA, a.data(), from, to, 284, kind, &keptA);
    callWithStackOffByFour(GetParam().steps, offByFour, 9, carryB, b.data(), from, to, 284, kind, &keptB);
    ASSERT_EQ(std::memcmp(a.data(), b.data(), sizeof(double) * a.size()), 0) << static_cast<int>(kind);
    for (int k = 0; k < 9; ++k) ASSERT_TRUE(sameState(aligned[k], offByFour[k])) << static_cast<int>(kind);
  }
}
#endif

// The suffix comes from the position because test names allow no hyphen, as in AVX-512. The order
// of the values therefore matters, and a third width would need its own name to avoid a duplicate.
INSTANTIATE_TEST_SUITE_P(Widths, WideChain,
                         testing::Values(Width{"AVX2", cpuHasAvx2() && cpuHasFma(), fullStepsAvx2},
                                         Width{"AVX-512", cpuHasAvx512() && cpuHasFma(), fullStepsAvx512}),
                         [](const testing::TestParamInfo<Width>& i) { return i.index == 0 ? "Avx2" : "Avx512"; });

}  // namespace
}  // namespace lindrel
