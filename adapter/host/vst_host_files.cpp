// VstHost: preset (".fxp") and bank (".fxb") files on an open file, through the record codec.
// A load reads and checks the whole record before it applies anything; a refused file shows
// one message and changes nothing.
#include <cstring>

#include "fx_record.h"
#include "host/vst_host.h"
#include "preset_transfer.h"

namespace {

constexpr char kErrorTitle[] = "Sparlink Bridge Error";
// Size in bytes of one slot of the host's name cache; a name has at most 63 characters, because
// the last byte is kept for the terminator.
constexpr int kProgramNameBytes = 64;

}  // namespace

// The codec's view of the host: the host's own checked operations, and its name cache and
// views refreshed after a load.
class HostPresetTarget : public fx::PresetTarget {
public:
  // Keeps only a reference, so the host must outlive the target; the load and save methods below
  // make one on the stack for a single codec call.
  explicit HostPresetTarget(VstHost& vstHost) : host(vstHost) {}

  int32_t uniqueId() override { return host.uniqueId; }
  bool programChunks() override { return host.programChunks; }
  int32_t getNumParams() override { return host.getNumParams(); }
  int32_t getNumPrograms() override { return host.getNumPrograms(); }
  int32_t getProgram() override { return host.getProgram(); }
  void setProgram(int32_t index) override { host.setProgram(index); }
  void currentProgramName(char* name) override {
    // All 64 bytes are cleared first, so name must have room for them all. Without a name cache,
    // or with a current program outside 0..programCount-1, the caller gets an empty name.
    std::memset(name, 0, kProgramNameBytes);
    const int32_t current = host.getProgram();
    if (host.programNames && current >= 0 && current < host.programCount)
      std::memcpy(name, host.programNames[current], kProgramNameBytes);
  }
  void setProgramName(int32_t index, char* name) override { host.setProgramName(index, name); }
  float getParameter(int32_t index) override { return host.getParameter(index); }
  void setParameter(int32_t index, float value) override { host.setParameter(index, value); }
  int32_t getChunk(bool isProgram, void** data) override { return host.getChunk(isProgram, data); }
  void setChunk(bool isProgram, int32_t size, void* data) override { host.setChunk(isProgram, size, data); }

  // The order matters: the cached name is fetched from the plug-in again before the filter
  // rebuilds its banks and repaints the bar, so neither is asked to work while the cache still
  // holds the old name.
  void programRecordApplied() override {
    host.refreshCurrentProgramName();
    if (host.filter) {
      host.filter->rebuildProgramBanks();
      host.filter->repaintProgramBar();
    }
  }
  void refreshProgramNames() override { host.refreshProgramNames(); }
  void rebuildProgramBanks() override {
    if (host.filter) host.filter->rebuildProgramBanks();
  }

private:
  VstHost& host;
};

// The plug-in writes straight into the cache slot of its current program. Its answer to getProgram
// is tested against programCount first, since it is used as an index into that cache.
void VstHost::refreshCurrentProgramName() {
  if (!plugin || !plugin->dispatcher || !programNames) return;
  const int32_t current = getProgram();
  if (current < 0 || current >= programCount) return;
  plugin->dispatcher(plugin, effGetProgramName, current, current, programNames[current], 0.0f);
  // Ends the name at byte 63 whatever the plug-in wrote in the slot, so later readers find a
  // terminator.
  programNames[current][kProgramNameBytes - 1] = 0;
}

// Turns a codec result into the bool that the load and save methods return. Any code but none
// shows its message and waits until the user closes the box.
bool VstHost::reportFileError(int error) {
  const auto code = static_cast<fx::FileError>(error);
  if (code == fx::FileError::none) return true;
  MessageBoxA(nullptr, fx::errorMessage(code), kErrorTitle, MB_OK);
  return false;
}

// A null file or an absent plug-in answers false without a message; only errors found by the codec
// reach reportFileError.
bool VstHost::loadProgramFile(FILE* file) {
  if (!file || !plugin) return false;
  fx::FileSource source(file);
  HostPresetTarget target(*this);
  return reportFileError(static_cast<int>(fx::loadProgramFile(source, target)));
}

bool VstHost::loadBankFile(FILE* file) {
  if (!file || !plugin) return false;
  fx::FileSource source(file);
  HostPresetTarget target(*this);
  return reportFileError(static_cast<int>(fx::loadBankFile(source, target)));
}

bool VstHost::saveProgramFile(FILE* file) {
  if (!file || !plugin) return false;
  fx::FileSink sink(file);
  HostPresetTarget target(*this);
  return reportFileError(static_cast<int>(fx::saveProgramFile(sink, target)));
}

bool VstHost::saveBankFile(FILE* file) {
  if (!file || !plugin) return false;
  fx::FileSink sink(file);
  HostPresetTarget target(*this);
  return reportFileError(static_cast<int>(fx::saveBankFile(sink, target)));
}
