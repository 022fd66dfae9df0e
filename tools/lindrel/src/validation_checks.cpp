/*
 * Exercises a plug-in library the way hosts do and judges what comes back: audio output, values
 * read back, texts and the effect record. Each check takes its instances and random numbers from
 * the ValidationContext, drives them with generated signals, and returns a CheckOutcome, often
 * built from a FailureList so that one run can report several faults. Audio passes through an
 * OutputScan or is compared sample by sample with a reference run. The random source is seeded and
 * shared, so the order of draws within a check decides its signals and its automation. The table
 * at the end names the checks and fixes the order of the suite.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "validation.h"
#include "validation_support.h"

namespace lindrel::tool {
namespace {

// Equals the default rate of ValidationContext::newInstance, so signal lengths worked out from it
// are true seconds for instances made without arguments.
constexpr double kRate = 44100.0;

// Names a program for messages, counting from 1 while the plug-in counts from 0: index 4 reads as
// "program 5". The index -1 that spreadPrograms returns for an empty bank gives "no program"
// without asking the plug-in for a name.
std::string programLabel(PluginInstance& instance, int program) {
  if (program < 0 || program >= instance.numPrograms()) return "no program";
  return "program " + std::to_string(program + 1) + " \"" +
         instance.text(effGetProgramNameIndexed, program, 64, -1) + "\"";
}

// Formats with %g, so up to six significant digits without trailing zeros: 44100 gives "44100" and
// 0.0000001 gives "1e-07". NaN and infinity print as words, which the messages about unusable
// rates rely on.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Up to `count` programs spread over the bank, the first and the last included.
std::vector<int> spreadPrograms(int programs, int count) {
  std::vector<int> chosen;
  // An empty bank yields one entry, -1, so that callers looping over the result still test the
  // plug-in once, in the state it is in.
  if (programs <= 0) return {-1};
  for (int i = 0; i < count; ++i) {
    // Integer steps that hit both ends: 128 programs and a count of 8 give 0, 18, 36, 54, 72, 90,
    // 108 and 127. A count of 1 is handled apart because it would divide by zero.
    const int program = count > 1 ? i * (programs - 1) / (count - 1) : 0;
    // The indices never decrease, so comparing with the last one is enough to drop duplicates.
    // With 3 programs and a count of 8 the steps are 0, 0, 0, 0, 1, 1, 1, 2, which leaves 0, 1, 2.
    if (chosen.empty() || chosen.back() != program) chosen.push_back(program);
  }
  return chosen;
}

// A negative index means there is no program to select and leaves the instance as it is.
void selectProgram(PluginInstance& instance, int program) {
  if (program >= 0) instance.setProgram(program);
}

// A parameter value as a host's automation may send it: mostly within range, often at the
// ends, sometimes beyond them.
float automationValue(std::mt19937& random) {
  static const float kEdges[] = {0.0f, 1.0f, 0.5f, 0.4999f, 1e-7f, 0.9999999f};
  static const float kOutOfRange[] = {-0.1f, 1.1f, -1.0f, 2.0f, -1e-6f, 1.000001f};
  // Ten equally likely kinds: 0 to 6 give a uniform value (70 %), 7 and 8 one of the edge values
  // (20 %), and 9 a value outside 0 to 1 (10 %).
  const int kind = std::uniform_int_distribution<int>(0, 9)(random);
  if (kind < 7) return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
  if (kind < 9) return kEdges[std::uniform_int_distribution<size_t>(0, std::size(kEdges) - 1)(random)];
  return kOutOfRange[std::uniform_int_distribution<size_t>(0, std::size(kOutOfRange) - 1)(random)];
}

// Judges the effect record alone and processes no audio. If creating the instance throws,
// runCheckHere turns the exception into the failure.
CheckOutcome checkLoad(ValidationContext& context) {
  auto instance = context.newInstance();
  AEffect& effect = instance->effect();
  FailureList failures;
  // A plug-in without inputs is accepted, as a generator has none, but without an output there
  // would be nothing to scan.
  if (effect.numInputs < 0 || effect.numOutputs < 1) {
    failures.add(std::to_string(effect.numInputs) + " inputs and " + std::to_string(effect.numOutputs) + " outputs");
  }
  if (effect.numParams < 0 || effect.numPrograms < 0) failures.add("negative parameter or program count");
  // The flag is a promise to the host, which may call the pointer on the strength of it, so the
  // two have to agree.
  if ((effect.flags & effFlagsCanReplacing) != 0 && effect.processReplacing == nullptr) {
    failures.add("can-replace is set but processReplacing is missing");
  }
  if (effect.processReplacing == nullptr && effect.process == nullptr) failures.add("no processing call at all");
  if (effect.setParameter == nullptr || effect.getParameter == nullptr) failures.add("parameter calls missing");
  return failures.outcome(std::to_string(effect.numInputs) + " in, " + std::to_string(effect.numOutputs) + " out, " +
                          std::to_string(effect.numParams) + " parameters, " + std::to_string(effect.numPrograms) +
                          " programs");
}

// Goes through the life of an instance in three ways: with the library loaded anew each time, one
// instance after another, and several alive together. One scan gathers all the output, so a single
// non-finite sample in any phase fails the check at the end.
CheckOutcome checkOpenClose(ValidationContext& context) {
  constexpr int kCycles = 50;
  constexpr int kReloads = 10;
  OutputScan scan;
  const StereoSignal input = noise(512, 0.5f, context.random());
  // First, before anything holds the library: each load runs its static set-up and tear-down.
  for (int i = 0; i < kReloads; ++i) {
    // Opens the module directly rather than through the context, which has a shared library_
    // pointer of its own. A module still held elsewhere would not be unloaded between rounds, and
    // the static set-up would run only once.
    PluginInstance instance(PluginModule::open(context.pluginPath()));
    instance.resume();
    runSignal(instance, input, 512, scan);
  }
  for (int i = 0; i < kCycles; ++i) {
    auto instance = context.newInstance();
    instance->resume();
    runSignal(*instance, input, 512, scan);
  }
  // All four exist and are resumed before the first one processes, and they are destroyed together
  // before the verdict, so a crash in that tear-down still falls within this check.
  std::vector<std::unique_ptr<PluginInstance>> together;
  for (int i = 0; i < 4; ++i) {
    together.push_back(context.newInstance());
    together.back()->resume();
  }
  for (auto& instance : together) runSignal(*instance, input, 512, scan);
  together.clear();
  if (!scan.finite()) return {false, "output not finite: " + scan.describe()};
  return {true, std::to_string(kCycles) + " open-process-close cycles, 4 instances at once, " + std::to_string(kReloads) +
                    " library loads"};
}

// Records what an instance produces alone, then feeds the same signal to a fresh one while a
// neighbour works between its blocks. The two outputs must agree within 1e-6, which presumes that
// fresh instances give the same output for the same input.
CheckOutcome checkIndependentInstances(ValidationContext& context) {
  const StereoSignal first = noise(static_cast<int64_t>(kRate), 0.5f, context.random());
  const StereoSignal second = noise(first.frames(), 0.5f, context.random());
  auto alone = context.newInstance();
  alone->resume();
  OutputScan scan;
  StereoSignal expected;
  runSignal(*alone, first, 256, scan, {}, &expected);
  // Destroyed before the second run, so that only the watched instance and its neighbour are alive
  // then.
  alone.reset();

  // The same again, now with a second instance working and being automated between its blocks.
  auto watched = context.newInstance();
  auto other = context.newInstance();
  watched->resume();
  other->resume();
  StereoSignal actual, discarded;
  // Steps by the block size of the first run, so both runs cut the signal at the same places:
  // 44100 frames make 172 blocks of 256 and a last one of 68. Other cuts could change the output
  // of a plug-in that works per block.
  for (int64_t start = 0; start < first.frames(); start += 256) {
    const int64_t frames = std::min<int64_t>(256, first.frames() - start);
    auto slice = [&](const StereoSignal& signal) {
      StereoSignal part;
      part.left.assign(signal.left.begin() + static_cast<std::ptrdiff_t>(start), signal.left.begin() + static_cast<std::ptrdiff_t>(start + frames));
      part.right.assign(signal.right.begin() + static_cast<std::ptrdiff_t>(start), signal.right.begin() + static_cast<std::ptrdiff_t>(start + frames));
      return part;
    };
    // uniform_int_distribution needs a lower bound no greater than the upper one, so a plug-in
    // without parameters must skip this draw.
    if (other->numParams() > 0) {
      const int index = std::uniform_int_distribution<int>(0, other->numParams() - 1)(context.random());
      other->setParameter(index, std::uniform_real_distribution<float>(0.0f, 1.0f)(context.random()));
    }
    // The neighbour goes first in each round, so whatever it changes in shared state can already
    // show in the watched block that follows.
    runSignal(*other, slice(second), 256, scan, {}, &discarded);
    runSignal(*watched, slice(first), 256, scan, {}, &actual);
  }
  // Indexes the pieces gathered in `actual` over the whole length of `expected`, so it depends on
  // runSignal appending to its output signal rather than replacing it.
  double difference = 0.0;
  for (int64_t i = 0; i < expected.frames(); ++i) {
    difference = std::max(difference, static_cast<double>(std::fabs(expected.left[static_cast<size_t>(i)] - actual.left[static_cast<size_t>(i)])));
    difference = std::max(difference, static_cast<double>(std::fabs(expected.right[static_cast<size_t>(i)] - actual.right[static_cast<size_t>(i)])));
  }
  if (!(difference <= 1e-6)) {
    return {false, "an instance's output changed by up to " + number(difference) +
                       " while another instance of the library worked beside it"};
  }
  return {true, "a second, automated instance leaves the first's output unchanged"};
}

// Takes one instance through all the rates, so leftovers of an earlier rate, such as buffers sized
// for it, are tested as well. A failing combination is noted and the loop goes on, so the report
// can name several.
CheckOutcome checkSampleRates(ValidationContext& context) {
  const double rates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000,
                          // beyond what hosts use, to see the plug-in stays sound
                          1000, 4000, 768000};
  auto instance = context.newInstance();
  FailureList failures;
  for (const double rate : rates) {
    instance->setSampleRate(rate);
    // A quarter of a second at the rate under test, from 250 frames at 1000 Hz to 192000 at 768000
    // Hz. Noise of that length is followed by as much silence, so the scan also covers the decay.
    const auto frames = static_cast<int64_t>(rate / 4);
    const StereoSignal input = concatenate({noise(frames, 0.5f, context.random()), silence(frames)});
    for (const int program : spreadPrograms(instance->numPrograms(), 8)) {
      // Selecting between suspend and resume makes the plug-in start up again for each program at
      // the current rate.
      instance->suspend();
      selectProgram(*instance, program);
      instance->resume();
      OutputScan scan;
      runSignal(*instance, input, 512, scan);
      if (!scan.clean()) failures.add(number(rate) + " Hz, " + programLabel(*instance, program) + ": " + scan.describe());
    }
  }
  return failures.outcome(std::to_string(std::size(rates)) + " rates from 1000 to 768000 Hz, up to 8 programs each");
}

// A host bug or a fuzzing host can send a rate that is no number or no rate at all; the plug-in must
// keep sounding (finite output from finite input), then and after a sane rate comes back.
CheckOutcome checkUnusableSampleRates(ValidationContext& context) {
  // The sane rate must stay last: the same instance gets there after all the bad ones, which shows
  // whether it recovers or keeps a NaN in its state.
  const double rates[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 0.0, -44100.0, kRate};
  auto instance = context.newInstance();
  FailureList failures;
  // The length comes from kRate and not from the rate under test, since converting NaN or infinity
  // to an integer is undefined.
  const StereoSignal input = noise(static_cast<int64_t>(kRate / 4), 0.5f, context.random());
  for (const double rate : rates) {
    instance->setSampleRate(rate);
    for (const int program : spreadPrograms(instance->numPrograms(), 4)) {
      instance->suspend();
      selectProgram(*instance, program);
      instance->resume();
      OutputScan scan;
      runSignal(*instance, input, 512, scan);
      if (!scan.clean()) failures.add(number(rate) + " Hz, " + programLabel(*instance, program) + ": " + scan.describe());
    }
  }
  return failures.outcome("NaN, infinite, zero and negative rates, then 44100 Hz, up to 4 programs each");
}

// Calls process directly with buffers that are longer than the block. The extra kGuard frames hold
// a sentinel that has to survive each call, and the inputs are compared with a copy taken
// beforehand.
CheckOutcome checkBlockSizes(ValidationContext& context) {
  constexpr int kGuard = 16;
  constexpr float kSentinel = 7777.0f;
  auto instance = context.newInstance();
  // Picks the second program when there is one; otherwise -1 leaves the initial state.
  selectProgram(*instance, instance->numPrograms() > 1 ? 1 : -1);
  FailureList failures;
  for (const int size : {0, 1, 7, 64, 512, 4096, 8192}) {
    // A block of 0 stands for a call without frames, not for a block size to announce, so the
    // instance is set up for 512 in that case.
    instance->setBlockSize(size == 0 ? 512 : size);
    instance->resume();
    const auto length = static_cast<size_t>(size + kGuard);
    std::vector<float> inLeft(length, kSentinel), inRight(length, kSentinel);
    std::vector<float> outLeft(length, kSentinel), outRight(length, kSentinel);
    const float* inputs[2] = {inLeft.data(), inRight.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    OutputScan scan;
    bool overrun = false, inputTouched = false;
    // About half a second of audio, but at least 4 calls: 22050 calls of 1 frame, 344 of 64, and 4
    // of 8192, where the division gives only 2. Size 0 gets a fixed 16 calls because it cannot
    // divide.
    const int calls = size == 0 ? 16 : std::max(4, static_cast<int>(kRate / 2) / size);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (int call = 0; call < calls; ++call) {
      for (int i = 0; i < size; ++i) {
        inLeft[static_cast<size_t>(i)] = uniform(context.random());
        inRight[static_cast<size_t>(i)] = uniform(context.random());
      }
      // Taken after the new noise is written and before the call, so a difference afterwards can
      // only come from the plug-in. The copy includes the guard frames.
      const std::vector<float> inLeftBefore = inLeft, inRightBefore = inRight;
      instance->process(inputs, 2, outputs, 2, size);
      scan.scan(outLeft.data(), size);
      scan.scan(outRight.data(), size);
      // Starts at the first frame past the block. With size 0 that is frame 0, so any change to
      // the output counts as an overrun.
      for (size_t i = static_cast<size_t>(size); i < length; ++i) {
        overrun = overrun || outLeft[i] != kSentinel || outRight[i] != kSentinel;
      }
      inputTouched = inputTouched || inLeft != inLeftBefore || inRight != inRightBefore;
    }
    // The next round changes the block size, which should reach a suspended instance.
    instance->suspend();
    const std::string label = "block " + std::to_string(size);
    if (overrun) failures.add(label + ": wrote past the end of the output buffers");
    if (inputTouched) failures.add(label + ": changed its input buffers");
    if (!scan.clean()) failures.add(label + ": " + scan.describe());
  }
  return failures.outcome("blocks of 0, 1, 7, 64, 512, 4096 and 8192 frames, guarded buffers");
}

// Changes parameters from inside the callback of runSignal, while the instance stays resumed. The
// output only has to be finite; the peak is reported but not judged, as random settings may well
// be loud.
CheckOutcome checkAutomation(ValidationContext& context) {
  auto instance = context.newInstance(kRate, 64);
  if (instance->numParams() == 0) return {true, "no parameters"};
  instance->resume();
  const StereoSignal input = noise(static_cast<int64_t>(3 * kRate), 0.5f, context.random());
  OutputScan scan;
  std::set<int> touched;
  runSignal(*instance, input, 64, scan, [&](int64_t) {
    // Draws 1 to 4 changes per callback. The same parameter can come up twice, in which case the
    // later value stands; `touched` is a set, so the report counts distinct parameters.
    const int changes = std::uniform_int_distribution<int>(1, 4)(context.random());
    for (int c = 0; c < changes; ++c) {
      const int index = std::uniform_int_distribution<int>(0, instance->numParams() - 1)(context.random());
      instance->setParameter(index, automationValue(context.random()));
      touched.insert(index);
    }
  });
  if (!scan.finite()) return {false, "output not finite under automation: " + scan.describe()};
  return {true, std::to_string(touched.size()) + " parameters automated every 64 frames for 3 s, ends and " +
                    "out-of-range values included; peak " + number(scan.peak)};
}

// Switches programs without suspending, so the plug-in has to cope with a new state in the middle
// of its tails. With one program or none there is nothing to switch and the check passes.
CheckOutcome checkProgramChanges(ValidationContext& context) {
  auto instance = context.newInstance(kRate, 128);
  if (instance->numPrograms() <= 1) return {true, "fewer than two programs"};
  instance->resume();
  const StereoSignal input = noise(static_cast<int64_t>(3 * kRate), 0.5f, context.random());
  OutputScan scan;
  int changes = 0;
  runSignal(*instance, input, 128, scan, [&](int64_t) {
    // One callback in four changes the program. At 128 frames a block, 3 s make 1034 blocks and so
    // roughly 258 changes; a draw may pick the current program again.
    if (std::uniform_int_distribution<int>(0, 3)(context.random()) != 0) return;
    instance->setProgram(std::uniform_int_distribution<int>(0, instance->numPrograms() - 1)(context.random()));
    ++changes;
  });
  if (!scan.finite()) return {false, "output not finite across program changes: " + scan.describe()};
  return {true, std::to_string(changes) + " program changes while processing"};
}

// Interrupts a running signal with suspend and resume and sometimes moves a parameter in between,
// so state that is cleared or rebuilt on resume meets changed settings.
CheckOutcome checkSuspendResume(ValidationContext& context) {
  auto instance = context.newInstance(kRate, 256);
  instance->resume();
  const StereoSignal input = noise(static_cast<int64_t>(3 * kRate), 0.5f, context.random());
  OutputScan scan;
  int cycles = 0;
  runSignal(*instance, input, 256, scan, [&](int64_t) {
    // One callback in three goes through a cycle. The callback has to return with the instance
    // resumed, because the signal carries on straight afterwards.
    if (std::uniform_int_distribution<int>(0, 2)(context.random()) != 0) return;
    instance->suspend();
    // Hosts change settings while a plug-in is suspended, too.
    if (instance->numParams() > 0) {
      const int index = std::uniform_int_distribution<int>(0, instance->numParams() - 1)(context.random());
      instance->setParameter(index, std::uniform_real_distribution<float>(0.0f, 1.0f)(context.random()));
    }
    instance->resume();
    ++cycles;
  });
  if (!scan.finite()) return {false, "output not finite across suspend and resume: " + scan.describe()};
  return {true, std::to_string(cycles) + " suspend-resume cycles while processing"};
}

// Runs the signal through every program (or the one state of a plug-in without programs) and
// lists the programs whose output the scan rejects.
FailureList scanEveryProgram(PluginInstance& instance, const StereoSignal& input, bool (OutputScan::*accepted)() const) {
  // `accepted` chooses how strict the verdict is: callers pass OutputScan::clean where denormals
  // count as faults, or OutputScan::finite where only NaN and infinity do.
  FailureList failures;
  // At least one round, so a plug-in without programs is scanned once; selectProgram then gets -1
  // and does nothing.
  const int programs = std::max(instance.numPrograms(), 1);
  for (int program = 0; program < programs; ++program) {
    instance.suspend();
    selectProgram(instance, instance.numPrograms() > 0 ? program : -1);
    instance.resume();
    // A new scan for each program keeps one program's fault from being charged to the next.
    OutputScan scan;
    runSignal(instance, input, 512, scan);
    if (!(scan.*accepted)()) failures.add(programLabel(instance, program) + ": " + scan.describe());
  }
  return failures;
}

CheckOutcome checkSilence(ValidationContext& context) {
  auto instance = context.newInstance();
  // Silence, a burst, then a long decay into silence: where recursions fall into denormals.
  const StereoSignal input = concatenate({silence(static_cast<int64_t>(kRate)),
                                          noise(static_cast<int64_t>(kRate / 5), 0.5f, context.random()),
                                          silence(static_cast<int64_t>(3 * kRate))});
  // The strict test, because very small values left in feedback paths are what a long decay brings
  // out, and arithmetic on denormals can be many times slower.
  return scanEveryProgram(*instance, input, &OutputScan::clean)
      .outcome("every program: silence, a burst and 3 s of decay give no NaN, infinity or denormal");
}

// Joins five quarter-second parts of 11025 frames into one signal, so each program also meets the
// jumps from one kind of input to the next. In the square, the constant and the impulses the right
// channel is the left one inverted, which drives the difference between the channels hardest.
CheckOutcome checkFiniteInput(ValidationContext& context) {
  const auto part = static_cast<int64_t>(kRate / 4);
  StereoSignal square, constant, impulses;
  for (int64_t i = 0; i < part; ++i) {
    // The sign flips every 220 frames, so a period is 440 frames, or about 100 Hz at 44100.
    const float value = (i / 220) % 2 == 0 ? 1.0f : -1.0f;
    square.left.push_back(value);
    square.right.push_back(-value);
    // Constant full scale that jumps to the opposite sign halfway, at frame 5512.
    constant.left.push_back(i < part / 2 ? 1.0f : -1.0f);
    constant.right.push_back(i < part / 2 ? -1.0f : 1.0f);
    // One impulse every tenth of a second, at frames 0, 4410 and 8820 of this part.
    impulses.left.push_back(i % 4410 == 0 ? 1.0f : 0.0f);
    impulses.right.push_back(i % 4410 == 0 ? -1.0f : 0.0f);
  }
  // The last part has an amplitude of 4.0, which is 20 log10(4), or about 12 dB, above full scale.
  const StereoSignal input = concatenate({noise(part, 1.0f, context.random()), square, constant, impulses,
                                          noise(part, 4.0f, context.random())});
  auto instance = context.newInstance();
  return scanEveryProgram(*instance, input, &OutputScan::finite)
      .outcome("every program: full-scale noise, square, DC and impulses, and +12 dBFS noise");
}

// Runs two fresh instances per program over the same signal, one with separate buffers and one
// whose outputs overwrite its inputs. A plug-in that writes an output sample before it has read
// all the inputs for it gives different results in the second.
CheckOutcome checkInPlace(ValidationContext& context) {
  const StereoSignal input = noise(static_cast<int64_t>(kRate / 2), 0.5f, context.random());
  FailureList failures;
  // Needed only for the number of programs, and released before the pairs are made.
  auto probe = context.newInstance();
  const auto programs = spreadPrograms(probe->numPrograms(), 4);
  probe.reset();
  for (const int program : programs) {
    auto separate = context.newInstance();
    auto inPlace = context.newInstance();
    selectProgram(*separate, program);
    selectProgram(*inPlace, program);
    separate->resume();
    inPlace->resume();
    OutputScan scan;
    StereoSignal expected;
    runSignal(*separate, input, 512, scan, {}, &expected);
    // A copy, because processing overwrites it and `input` has to stay intact for the next
    // program.
    StereoSignal shared = input;
    for (int64_t start = 0; start < shared.frames(); start += 512) {
      const int frames = static_cast<int>(std::min<int64_t>(512, shared.frames() - start));
      // The same two pointers serve as inputs and outputs. Blocks of 512 match those of the
      // reference run; the 22050 frames end with a block of 34.
      float* channels[2] = {shared.left.data() + start, shared.right.data() + start};
      inPlace->process(channels, 2, channels, 2, frames);
    }
    // A mono plug-in leaves the second channel alone: in place it keeps the input.
    const bool stereo = separate->numOutputs() >= 2;
    double difference = 0.0;
    for (int64_t i = 0; i < input.frames(); ++i) {
      difference = std::max(difference, static_cast<double>(std::fabs(expected.left[static_cast<size_t>(i)] - shared.left[static_cast<size_t>(i)])));
      if (stereo) difference = std::max(difference, static_cast<double>(std::fabs(expected.right[static_cast<size_t>(i)] - shared.right[static_cast<size_t>(i)])));
    }
    if (!(difference <= 1e-6)) {
      failures.add(programLabel(*separate, program) + ": in-place output differs by up to " + number(difference));
    }
  }
  return failures.outcome("in-place processing matches separate buffers");
}

// Compares the older process call, which is meant to add to the outputs, with processReplacing on
// a second instance in the same program. Two running maxima test both readings at once: how far
// the output is from adding, and how far from replacing.
CheckOutcome checkAccumulating(ValidationContext& context) {
  auto replacing = context.newInstance();
  auto accumulating = context.newInstance();
  // The comparison needs both calls, so a plug-in that lacks either one passes without being
  // tested.
  if (accumulating->effect().process == nullptr || (accumulating->effect().flags & effFlagsCanReplacing) == 0) {
    return {true, "no separate accumulating call"};
  }
  const auto spread = spreadPrograms(replacing->numPrograms(), 3);
  // The middle entry of the spread: 128 programs give 0, 63 and 127, hence 63. An empty bank gives
  // the single entry -1, which selects nothing.
  const int program = spread[spread.size() / 2];
  selectProgram(*replacing, program);
  selectProgram(*accumulating, program);
  replacing->resume();
  accumulating->resume();
  const StereoSignal input = noise(static_cast<int64_t>(kRate / 2), 0.5f, context.random());
  OutputScan scan;
  StereoSignal expected;
  runSignal(*replacing, input, 512, scan, {}, &expected);

  AEffect& effect = accumulating->effect();
  // The plug-in is called directly and may use as many pointers as it declares, so there is one
  // for each declared channel and never fewer than two. Inputs past the second stay silent.
  std::vector<float*> inputs(static_cast<size_t>(std::max(effect.numInputs, 2)));
  std::vector<float*> outputs(static_cast<size_t>(std::max(effect.numOutputs, 2)));
  std::vector<std::vector<float>> inBuffers(inputs.size(), std::vector<float>(512)), outBuffers(outputs.size(), std::vector<float>(512));
  // The call is deprecated since VST 2.4 and many plug-ins replace in it; either way is sound,
  // anything else is not.
  double added = 0.0, replaced = 0.0;
  for (int64_t start = 0; start < input.frames(); start += 512) {
    const int frames = static_cast<int>(std::min<int64_t>(512, input.frames() - start));
    for (size_t c = 0; c < inputs.size(); ++c) {
      std::fill(inBuffers[c].begin(), inBuffers[c].end(), 0.0f);
      if (c < 2) std::copy_n((c == 0 ? input.left : input.right).begin() + static_cast<std::ptrdiff_t>(start), frames, inBuffers[c].begin());
      inputs[c] = inBuffers[c].data();
    }
    for (size_t c = 0; c < outputs.size(); ++c) {
      // A known offset tells the two behaviours apart. Where the reference is 0.1, an adding call
      // leaves 0.35, so `added` stays near 0 and `replaced` becomes 0.25; a replacing call leaves
      // 0.1 and the two swap. The outputs have to be refilled before every call, or the previous
      // block would be added in.
      std::fill(outBuffers[c].begin(), outBuffers[c].end(), 0.25f);
      outputs[c] = outBuffers[c].data();
    }
    effect.process(&effect, inputs.data(), outputs.data(), frames);
    for (int i = 0; i < frames; ++i) {
      const auto at = static_cast<size_t>(start + i);
      // Compares no more than the two channels the reference holds, and only the first for a mono
      // plug-in.
      for (size_t c = 0; c < std::min<size_t>(2, static_cast<size_t>(effect.numOutputs)); ++c) {
        const float written = outBuffers[c][static_cast<size_t>(i)];
        const float reference = (c == 0 ? expected.left : expected.right)[at];
        added = std::max(added, static_cast<double>(std::fabs(written - 0.25f - reference)));
        replaced = std::max(replaced, static_cast<double>(std::fabs(written - reference)));
      }
    }
  }
  // Since both values are maxima over the whole signal, one behaviour has to hold throughout; a
  // plug-in that adds in some blocks and replaces in others fails both tests. The wider limit here
  // leaves room for the rounding of adding and subtracting 0.25.
  if (added <= 1e-5) return {true, "process adds what processReplacing writes"};
  if (replaced <= 1e-6) return {true, "process replaces the outputs, as processReplacing does (no adding)"};
  return {false, "process neither adds nor replaces: its output is off by up to " + number(std::min(added, replaced))};
}

// Selects every program and asks which one is current, then tries renaming on up to three of them.
// Messages count programs from 1.
CheckOutcome checkProgramReadBack(ValidationContext& context) {
  auto instance = context.newInstance();
  const int programs = instance->numPrograms();
  if (programs == 0) return {true, "no programs"};
  FailureList failures;
  for (int program = 0; program < programs; ++program) {
    instance->setProgram(program);
    const int current = instance->program();
    if (current != program) failures.add("set program " + std::to_string(program + 1) + ", read " + std::to_string(current + 1));
  }
  bool renameRefused = false;
  for (const int program : spreadPrograms(programs, 3)) {
    instance->setProgram(program);
    const std::string original = instance->currentProgramName();
    const std::string probe = "lindrel " + std::to_string(program + 1);
    // dispatch takes a plain pointer for every opcode, so the const has to be cast away although
    // the text is only an input here.
    instance->dispatch(effSetProgramName, 0, 0, const_cast<char*>(probe.c_str()));
    const std::string read = instance->currentProgramName();
    // Renaming is optional; a name that changes to something else is not.
    if (read == original && read != probe) {
      renameRefused = true;
    } else if (read != probe) {
      failures.add("named program " + std::to_string(program + 1) + " \"" + probe + "\", read \"" + read + "\"");
    }
    // Puts the old name back before moving on to the next program.
    instance->dispatch(effSetProgramName, 0, 0, const_cast<char*>(original.c_str()));
  }
  return failures.outcome("all " + std::to_string(programs) + " programs select and read back; " +
                          (renameRefused ? "programs cannot be renamed" : "names read back"));
}

// Writes five values to each parameter and reads them back, then writes the value read and expects
// it to stay. Parameters are not restored, so later ones are tested with the earlier ones left at
// their last setting.
CheckOutcome checkParameterReadBack(ValidationContext& context) {
  auto instance = context.newInstance();
  FailureList failures;
  std::string quantised;
  int quantisedCount = 0;
  for (int index = 0; index < instance->numParams(); ++index) {
    // Limits the report to one entry per parameter, however many of its five values are quantised.
    bool noted = false;
    for (const float value : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
      instance->setParameter(index, value);
      const float read = instance->parameter(index);
      const std::string label = "parameter " + std::to_string(index) + " \"" + instance->parameterName(index) + "\"";
      // Written as a negated range so that NaN, for which both comparisons are false, fails too.
      // Such a value is not written back.
      if (!(read >= 0.0f && read <= 1.0f)) {
        failures.add(label + " set to " + number(value) + " reads " + number(read));
        continue;
      }
      // A plug-in may quantise a value, but the value it reads back must then stay put.
      instance->setParameter(index, read);
      // For a two-way switch, 0.25 may read 0, and writing 0 reads 0 again: stable, so it is only
      // noted. If writing back what was read gives yet another value, saving and reloading a
      // setting would make it drift, and that is a failure.
      const float again = instance->parameter(index);
      if (std::fabs(again - read) > 1e-6f) {
        failures.add(label + " set to " + number(value) + " reads " + number(read) + ", set to that reads " + number(again));
      } else if (std::fabs(read - value) > 1e-6f && !noted) {
        noted = true;
        ++quantisedCount;
        // Only the first four examples are spelled out to keep the line short; the count covers
        // them all.
        if (quantisedCount <= 4) quantised += (quantised.empty() ? "" : ", ") + std::to_string(index) + " (" + number(value) + " reads " + number(read) + ")";
      }
    }
  }
  std::string detail = std::to_string(instance->numParams()) + " parameters read back as set";
  if (quantisedCount > 0) {
    detail += "; " + std::to_string(quantisedCount) + " keep a value of their own, stably: " + quantised;
    if (quantisedCount > 4) detail += ", ...";
  }
  return failures.outcome(detail);
}

// Asks for every kind of text through buffers with guard bytes, which tells a missing terminator
// from a write past the end. Indices just outside the valid range are asked for as well, since a
// reply to those must keep to its buffer too.
CheckOutcome checkTexts(ValidationContext& context) {
  auto instance = context.newInstance();
  FailureList failures;
  auto check = [&](const std::string& what, VstInt32 opcode, VstInt32 index, VstIntPtr value, size_t size) {
    // The size is the room the plug-in is held to, so the two faults are reported separately: a
    // text can be unterminated without running over, or run over and still be terminated
    // somewhere.
    const GuardedText text = guardedText(*instance, opcode, index, value, size);
    if (!text.terminated) failures.add(what + " is not terminated within " + std::to_string(size) + " bytes");
    if (!text.guardIntact) failures.add(what + " writes past its " + std::to_string(size) + "-byte buffer");
  };
  check("effect name", effGetEffectName, 0, 0, kVstMaxEffectNameLen);
  check("vendor", effGetVendorString, 0, 0, kVstMaxVendorStrLen);
  check("product", effGetProductString, 0, 0, kVstMaxProductStrLen);
  const int params = instance->numParams();
  // Runs one past the last parameter on purpose. Without any parameters, index 0 is that
  // out-of-range case and is still asked for.
  for (int index = 0; index <= params; ++index) {
    const std::string label = "parameter " + std::to_string(index) + (index == params ? " (out of range)" : "");
    check(label + " name", effGetParamName, index, 0, 32);
    check(label + " label", effGetParamLabel, index, 0, 32);
    // Remembered because the displays are read at several settings; the value is put back after
    // them. The out-of-range index is never read or set.
    const float original = index < params ? instance->parameter(index) : 0.0f;
    for (const float value : {0.0f, 0.001f, 0.25f, 0.5f, 0.75f, 0.999f, 1.0f}) {
      if (index < params) instance->setParameter(index, value);
      check(label + " display at " + number(value), effGetParamDisplay, index, 0, 32);
      // No value can be set out of range, so one display request is enough.
      if (index == params) break;
    }
    if (index < params) instance->setParameter(index, original);
    VstParameterProperties properties{};
    // A return of 0 means the plug-in does not supply the properties. The structure starts zeroed,
    // so a label it leaves untouched counts as terminated.
    if (index < params && instance->dispatch(effGetParameterProperties, index, 0, &properties) != 0) {
      if (!terminatedWithin(properties.label, sizeof properties.label)) failures.add(label + " properties: label unterminated");
      if (!terminatedWithin(properties.shortLabel, sizeof properties.shortLabel)) failures.add(label + " properties: short label unterminated");
      if (!terminatedWithin(properties.categoryLabel, sizeof properties.categoryLabel)) failures.add(label + " properties: category label unterminated");
    }
  }
  const int programs = instance->numPrograms();
  // Covers one index below the bank and one above it; index -1 appears as "program 0" in messages.
  // Only the valid ones are selected.
  for (int program = -1; program <= programs; ++program) {
    check("program " + std::to_string(program + 1) + " indexed name", effGetProgramNameIndexed, program, -1, 64);
    if (program >= 0 && program < programs) {
      instance->setProgram(program);
      // This opcode names the current program, so the program has to be selected first.
      check("program " + std::to_string(program + 1) + " name", effGetProgramName, 0, 0, 64);
    }
  }
  for (const auto opcode : {effGetInputProperties, effGetOutputProperties}) {
    const int pins = opcode == effGetInputProperties ? instance->numInputs() : instance->numOutputs();
    // Includes the pin after the last one; a plug-in that answers 0 for a pin is skipped.
    for (int pin = 0; pin <= pins; ++pin) {
      VstPinProperties properties{};
      if (instance->dispatch(opcode, pin, 0, &properties) == 0) continue;
      const std::string label = std::string(opcode == effGetInputProperties ? "input " : "output ") + std::to_string(pin);
      if (!terminatedWithin(properties.label, sizeof properties.label)) failures.add(label + " label unterminated");
      if (!terminatedWithin(properties.shortLabel, sizeof properties.shortLabel)) failures.add(label + " short label unterminated");
    }
  }
  return failures.outcome("names, labels, displays (at 7 values each), program names and pin labels, with guard bytes");
}

// Reads the latency for every program, since it may depend on the settings, and lists the distinct
// values in the detail even when all is well.
CheckOutcome checkLatency(ValidationContext& context) {
  auto instance = context.newInstance();
  FailureList failures;
  std::set<int> seen;
  const int programs = std::max(instance->numPrograms(), 1);
  for (int program = 0; program < programs; ++program) {
    selectProgram(*instance, instance->numPrograms() > 0 ? program : -1);
    // The latency is read after resume, when a plug-in has prepared for processing, and the
    // instance is suspended again before the next program is chosen.
    instance->resume();
    const int latency = instance->latency();
    instance->suspend();
    // The upper limit is ten seconds, 441000 frames at 44100 Hz.
    if (latency < 0 || latency > 10 * kRate) {
      failures.add(programLabel(*instance, program) + " reports a latency of " + std::to_string(latency));
    }
    // The set drops repeats and sorts, so latencies of 64, 0 and 64 are reported as "0, 64".
    seen.insert(latency);
  }
  std::string values;
  for (const int latency : seen) values += (values.empty() ? "" : ", ") + std::to_string(latency);
  return failures.outcome("latency in frames over all programs: " + values);
}

// Asks about known capabilities and one invented name, which must also get an answer within the
// range. In the VST convention 1 means yes, -1 no and 0 that the plug-in does not know.
CheckOutcome checkCanDo(ValidationContext& context) {
  auto instance = context.newInstance();
  FailureList failures;
  std::string supported;
  for (const char* question : {"sendVstEvents", "receiveVstEvents", "receiveVstTimeInfo", "offline", "bypass",
                               "1in1out", "2in2out", "1in2out", "plugAsChannelInsert", "mixDryWet", "noSuchThing"}) {
    const VstIntPtr answer = instance->dispatch(effCanDo, 0, 0, const_cast<char*>(question));
    if (answer < -1 || answer > 1) failures.add("canDo \"" + std::string(question) + "\" answers " + std::to_string(answer));
    // Lists only a definite yes; 0 and -1 are valid answers but are left out.
    if (answer == 1) supported += (supported.empty() ? "" : ", ") + std::string(question);
  }
  return failures.outcome("answers -1, 0 or 1; can do: " + (supported.empty() ? std::string("none of those asked") : supported));
}

}  // namespace

// The check functions are local to this source, so a new one runs only once it has an entry here.
// Each entry gives the name, the legend line and the function, in that order.
std::vector<ValidationCheck> validationChecks() {
  return {
      {"load", "entry point, effect record and processing calls", checkLoad},
      {"open and close", "many instances opened, processed and closed", checkOpenClose},
      {"independent instances", "one instance does not change another's output", checkIndependentInstances},
      {"sample rates", "8000 to 384000 Hz and beyond", checkSampleRates},
      {"unusable sample rates", "NaN, infinite, zero and negative rates", checkUnusableSampleRates},
      {"block sizes", "0 to 8192 frames, no writes past the buffers", checkBlockSizes},
      {"parameter automation", "random changes while processing", checkAutomation},
      {"program changes", "random programs while processing", checkProgramChanges},
      {"suspend and resume", "while processing", checkSuspendResume},
      {"silence", "no NaN, infinity or denormal from silence", checkSilence},
      {"finite input", "finite input gives finite output", checkFiniteInput},
      {"in-place processing", "inputs and outputs in the same buffers", checkInPlace},
      {"accumulating process", "process adds to the outputs", checkAccumulating},
      {"program read-back", "programs and names read back as set", checkProgramReadBack},
      {"parameter read-back", "parameter values read back as set", checkParameterReadBack},
      {"texts", "every text terminated within its buffer", checkTexts},
      {"latency", "reported latency is sane", checkLatency},
      {"canDo", "capability answers", checkCanDo},
  };
}

}  // namespace lindrel::tool
