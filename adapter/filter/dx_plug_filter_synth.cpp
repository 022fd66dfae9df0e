// The filter's instrument side and the program banks every loaded plug-in shows to a
// soft-synth host.
#include <new>

#include "filter/dx_plug_filter.h"
#include "filter/name_list.h"
#include "filter/synth/program_banks.h"
#include "filter/synth_port.h"
#include "host/vst_host.h"

using dshowbase::CAutoLock;

// For a soft synth, host must already be set, since it is dereferenced here. If the allocation
// fails, synth stays null, and runSynthBlock and synthEvents then behave as for a plain effect.
void DxPlugFilter::createSynthSide() {
  if (!state.descriptor || !state.descriptor->isSoftSynth) return;
  synth = new (std::nothrow) SynthSide(*this, *host, transport, state.descriptor->noNrpnControl != 0);
}

int32_t DxPlugFilter::runSynthBlock(int32_t frames) {
  // receive already holds streamLock when it gets here through processBlock, so the lock must let
  // its own thread in twice.
  CAutoLock guard(&streamLock);
  if (!synth) return frames;
  synth->input.setSampleRate(state.streamFormat.nSamplesPerSec);
  return synth->input.processBlock(frames);
}

// Either pointer may be null. For example, 1920 ticks at 480 per quarter note give 4.0 quarter
// notes, and a tempoAt of 12000 gives 120 beats per minute.
bool DxPlugFilter::hostTempoAt(int64_t milliseconds, double* quarterNotes, double* beatsPerMinute) {
  HostTimeConverter* map = state.timeConverter;
  if (!map) return false;
  const int64_t ticks = map->ticksAt(milliseconds);
  if (quarterNotes) {
    const int32_t ticksPerQuarter = map->ticksPerQuarterNote();
    if (ticksPerQuarter != 0) *quarterNotes = static_cast<double>(ticks) / static_cast<double>(ticksPerQuarter);
  }
  if (beatsPerMinute) *beatsPerMinute = map->tempoAt(ticks) * 0.01;
  return true;
}

VstEvents* DxPlugFilter::synthEvents() { return synth ? synth->input.events().asVstEvents() : nullptr; }

void DxPlugFilter::releaseProgramBanks() {
  CAutoLock guard(&banksLock);
  for (NameList* bank : banks) bank->Release();
  banks.clear();
}

void DxPlugFilter::rebuildProgramBanks() {
  if (applyingState) return;
  CAutoLock guard(&banksLock);
  releaseProgramBanks();
  if (!host || !host->effect()) return;
  const int32_t programs = host->getNumPrograms();
  const int32_t count = programBankCount(programs);
  try {
    banks.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const ProgramBank layout = ::programBank(i, programs);
    NameList* bank = NameList::create(layout.title, layout.programCount);
    if (!bank) return;
    // The count starts at 0, so this is the list's own reference; the reserve above keeps
    // push_back from throwing once it is taken.
    bank->AddRef();
    // Listed before it is named, so a bank left half named by a failing setName is still released
    // by releaseProgramBanks.
    banks.push_back(bank);
    for (int32_t p = 0; p < layout.programCount; ++p) {
      char name[64] = {};
      host->getProgramName(layout.firstProgram + p, name);
      name[63] = 0;
      if (!bank->setName(p, name)) return;
    }
  }
}
