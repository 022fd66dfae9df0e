/*
 * Adapts the equaliser to the VST 2 interface. Host calls go down to the engine, and the engine's
 * own questions come back up through EqEngineHost. Parameter changes meet in setParameter, which
 * hands them to the engine and the current program, restarts processing where needed and then
 * tells the editor. Choosing a program replays its record along that same path. Calls to the
 * editor go through editor_link, which copes with there being none.
 */
#include "eq_effect.h"

#include <cstdio>
#include <cstring>

#include "editor_link.h"
#include "factory_programs.h"
#include "parameter_rules.h"
#include "vendor_calls.h"
#include "vst2_text.h"

namespace {

// Parameter texts and program names go into host buffers of at least these sizes.
constexpr std::size_t kParameterTextSize = 32;
constexpr std::size_t kProgramNameSize = EqProgram::kNameSize;

// There are two pins a side, so index 0 with "In" is labelled "Orvik Lindrel 1 In". For another
// index the result is false and the properties stay untouched.
bool getPinProperties(VstInt32 index, VstPinProperties* properties, const char* direction) {
  if (index < 0 || index >= 2) return false;
  std::snprintf(properties->label, sizeof properties->label, "Orvik Lindrel %1d %s", static_cast<int>(index) + 1,
                direction);
  properties->flags = index == 0 ? kVstPinIsActive : kVstPinIsActive | kVstPinIsStereo;
  return true;
}

}  // namespace

// Nothing is cached in these forwards: the engine gets the effect's present answer each time it
// asks.
double EqEngineHost::sampleRate() { return effect.getSampleRate(); }
int EqEngineHost::outputLatency() { return effect.getOutputLatency(); }
int EqEngineHost::blockSize() { return effect.updateBlockSize(); }

bool EqEngineHost::reportsConnectionChanges() {
  // A writable array, because canHostDo takes a non-const char*. Only a positive answer counts as
  // yes; 0 means the host does not know.
  char question[] = "reportConnectionChanges";
  return effect.canHostDo(question) > 0;
}

bool EqEngineHost::inputConnected(int index) { return effect.isInputConnected(index); }
void EqEngineHost::setInitialDelay(int samples) { effect.setInitialDelay(samples); }
void EqEngineHost::reapplyParameter(int index) { effect.reapplyParameter(index); }

EqEffect::EqEffect(audioMasterCallback master)
    : AudioEffectX(master, kNumPrograms, kNumParams), engineHost(*this), equaliser(engineHost) {
  sampleRate = 44100.0f;
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(VST2_FOURCC('O', 'V', 'L', 'D'));
  canProcessReplacing(true);
  canMono(true);
  setInitialDelay(0);
  ioChanged();
  getOutputLatency();  // asked for as hosts expect; the meters read it again at resume
  updateBlockSize();
  // The bank must be filled before setProgram reads it, and the editor is created in between so
  // that it hears of the first program's values.
  fillFactoryPrograms(bank.data());
  editor_link::createEditor(*this);
  setProgram(0);
  // Comes last because applying the program may have restarted processing; the effect then waits
  // stopped until the host resumes it.
  suspend();
}

EqEffect::~EqEffect() = default;

// ---------------------------------------------------------------- parameters

void EqEffect::setParameter(VstInt32 index, float value) {
  // An ignored change ends here without a word to the editor. After a restart the editor is told
  // last, so it draws the state that resulted.
  const lindrel::ParameterChange change = lindrel::storeParameter(equaliser, bank, curProgram, index, value);
  if (change == lindrel::ParameterChange::Ignored) return;
  if (change == lindrel::ParameterChange::Restart) {
    suspend();
    resume();
  } else if (index == lindrel::kResetAll && !editor) {
    // With no editor the effect carries out the reset itself; otherwise the press is only passed
    // on to the editor.
    resetAll();
  }
  editor_link::parameterChanged(editor, index, value);
}

float EqEffect::getParameter(VstInt32 index) { return equaliser.getParameter(index); }

void EqEffect::reapplyParameter(int index) {
  // Takes the value from the current program's record and sends it through the full setParameter
  // path. A parameter without a recorded value is left alone.
  if (const auto value = lindrel::recordedValue(bank, curProgram, index)) setParameter(index, *value);
}

void EqEffect::getParameterLabel(VstInt32 index, char* label) {
  // The engine writes into a roomier local buffer first, and copyText is then given the size the
  // host's buffer can be relied on to have. The display and name calls below work the same way.
  char text[64] = {};
  equaliser.getParameterLabel(index, text);
  copyText(label, text, kParameterTextSize);
}

void EqEffect::getParameterDisplay(VstInt32 index, char* display) {
  char text[64] = {};
  equaliser.getParameterDisplay(index, text);
  copyText(display, text, kParameterTextSize);
}

void EqEffect::getParameterName(VstInt32 index, char* name) {
  char text[64] = {};
  equaliser.getParameterName(index, text);
  copyText(name, text, kParameterTextSize);
}

bool EqEffect::getParameterProperties(VstInt32 index, VstParameterProperties* properties) {
  lindrel::ParameterProperties p;
  // On failure the host's structure is left as it was.
  if (!equaliser.getParameterProperties(index, p)) return false;
  properties->stepFloat = p.stepFloat;
  properties->smallStepFloat = p.smallStepFloat;
  properties->largeStepFloat = p.largeStepFloat;
  properties->flags = p.flags;
  copyText(properties->label, p.label, sizeof properties->label);
  copyText(properties->shortLabel, p.shortLabel, sizeof properties->shortLabel);
  return true;
}

void EqEffect::resetAll() {
  // kResetAllValues must not contain kResetAll itself: with no editor, setParameter could call
  // back into this method without end.
  for (const auto& [index, value] : lindrel::kResetAllValues) setParameter(index, value);
  suspend();
  resume();
}

// ---------------------------------------------------------------- audio and lifecycle

void EqEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  // VST 2 has process add to the outputs and processReplacing overwrite them, so the two must not
  // be swapped.
  equaliser.process(inputs, outputs, sampleFrames);
}

void EqEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  equaliser.processReplacing(inputs, outputs, sampleFrames);
}

void EqEffect::suspend() {
  // The engine stops before the editor hears of it; resume keeps the same order, engine first.
  equaliser.suspend();
  editor_link::effectSuspended(editor);
}

void EqEffect::resume() {
  equaliser.resume();
  editor_link::effectResumed(editor);
  updateDisplay();  // the FAT text shows the oversampling now in force
}

// ---------------------------------------------------------------- latency

int EqEffect::latencySamples() { return equaliser.latencySamples(); }

double EqEffect::latencyMs() { return equaliser.latencyMs(); }

bool EqEffect::reportLatency() {
  // The new delay has to be in place before ioChanged, which prompts the host to read it again.
  setInitialDelay(latencySamples());
  ioChanged();
  return true;
}

// ---------------------------------------------------------------- for the editor

lindrel::editor::ResponseCurves EqEffect::responseCurves() {
  const lindrel::Equaliser& eq = equaliser;
  // The fields are filled by position: the total first, then bands 0 to 6 in order.
  return {eq.totalCurve,    eq.bandCurves[0], eq.bandCurves[1], eq.bandCurves[2],
          eq.bandCurves[3], eq.bandCurves[4], eq.bandCurves[5], eq.bandCurves[6]};
}

void EqEffect::refreshResponseCurves() { equaliser.refreshCurves(); }

lindrel::editor::MeterRings EqEffect::meterRings() {
  return {equaliser.peakHistoryL, equaliser.peakHistoryR, equaliser.clipHistoryL, equaliser.clipHistoryR};
}

// ---------------------------------------------------------------- programs

void EqEffect::fillFactoryPrograms(EqProgram* programs) { fillFactoryProgramBank(programs); }

void EqEffect::setProgram(VstInt32 program) {
  if (!ProgramBank::contains(program)) return;
  // Must change before the loop, since setParameter stores into the current program; set later,
  // the new values would overwrite the old program.
  curProgram = program;
  // A copy, because setParameter is handed the same bank while the loop is still reading from it.
  const EqProgram record = bank[program];
  // A program touches every band several times (Output and Range all of them); each is designed
  // once. Walking the programs, as a host's save does, then costs little.
  equaliser.beginProgramChange();
  for (int index : lindrel::kProgramApplyOrder) {
    const int slot = programSlotOf(index);
    // A negative slot marks a parameter that programs do not hold, and it keeps its present value.
    if (slot >= 0) setParameter(index, record.values[slot]);
  }
  equaliser.endProgramChange();
  // Reported after the change has ended, so the host is given the latency of the complete program
  // and not of a half-applied one.
  reportLatency();
  editor_link::programChanged(editor);
}

// A host that puts this pair around setProgram nests it outside the pair setProgram makes itself,
// so the engine's begin and end must cope with nesting.
VstInt32 EqEffect::beginSetProgram() {
  equaliser.beginProgramChange();
  return 1;
}

VstInt32 EqEffect::endSetProgram() {
  equaliser.endProgramChange();
  return 1;
}

void EqEffect::setProgramName(char* name) { bank.rename(curProgram, name); }

void EqEffect::getProgramName(char* name) {
  char text[kProgramNameSize];
  bank.displayName(curProgram, text);
  copyText(name, text, kProgramNameSize);
}

bool EqEffect::getProgramNameIndexed(VstInt32, VstInt32 index, char* name) {
  char text[kProgramNameSize];
  // An index that storedName refuses returns false and leaves the host's buffer unwritten. The
  // category argument is ignored.
  if (!bank.storedName(index, text)) return false;
  copyText(name, text, kProgramNameSize);
  return true;
}

bool EqEffect::copyProgram(VstInt32 destination) { return bank.copy(curProgram, destination); }

// ---------------------------------------------------------------- identity

bool EqEffect::getInputProperties(VstInt32 index, VstPinProperties* properties) {
  return getPinProperties(index, properties, "In");
}

bool EqEffect::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
  return getPinProperties(index, properties, "Out");
}

bool EqEffect::getEffectName(char* name) {
  copyText(name, "Orvik Lindrel", kVstMaxEffectNameLen);
  return true;
}

bool EqEffect::getVendorString(char* text) {
  copyText(text, "Halvard Audio", kVstMaxVendorStrLen);
  return true;
}

bool EqEffect::getProductString(char* text) {
  copyText(text, "Orvik Lindrel - parametric EQ solution", kVstMaxProductStrLen);
  return true;
}

// With value 0 the name of the arithmetic path in use is written to ptr, which must have room for
// kArithmeticPathNameSize bytes; with value 1 ptr names the path to switch to. The result is 1
// when done and 0 otherwise, and an unknown name changes nothing.
VstIntPtr EqEffect::vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float) {
  if (index != kArithmeticPathCall || ptr == nullptr) return 0;
  using Vectors = lindrel::Equaliser::Vectors;
  char* name = static_cast<char*>(ptr);
  if (value == 0) {
    copyText(name, lindrel::Equaliser::pathName(equaliser.vectors()), kArithmeticPathNameSize);
    return 1;
  }
  if (value != 1) return 0;
  static const struct {
    const char* name;
    Vectors vectors;
  } kPaths[] = {{"generic", Vectors::Generic}, {"sse2", Vectors::Sse2}, {"avx2", Vectors::Avx2}, {"widest", Vectors::Widest}};
  for (const auto& path : kPaths) {
    // The whole name has to match, so "avx" does not select "avx2". The limit ends the comparison
    // at the buffer's size even if the text has no terminator.
    if (std::strncmp(name, path.name, kArithmeticPathNameSize) != 0) continue;
    equaliser.setVectors(path.vectors);
    return 1;
  }
  return 0;
}

VstInt32 EqEffect::canDo(char* text) {
  static const char* const kCan[] = {"offline", "plugAsChannelInsert", "mixDryWet", "1in1out", "2in2out"};
  for (const char* can : kCan)
    if (std::strcmp(text, can) == 0) return 1;
  // In VST 2 a 0 means "don't know", not a firm no, which would be -1.
  return 0;
}
