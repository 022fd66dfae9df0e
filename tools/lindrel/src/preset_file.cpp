/*
 * Loads VST preset and bank files into a plug-in and turns its present state back into such bytes.
 * Loading has two stages: readPresetFile picks the kind from the extension, checks the form word,
 * and lets the codec fill a record measured against the instance's shape; applyPresetFile later
 * pushes that record into the plug-in. Between the two, valuesOutsideRange can report odd values
 * without touching the instance. InstanceTarget is the bridge that lets the codec's generic code
 * drive a PluginInstance, for applying as well as for encoding. Failures become exceptions worded
 * for the command line.
 */
#include "preset_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "byte_stream.h"
#include "preset_transfer.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

// The instance as the codec's host; the plug-in itself keeps the program names.
class InstanceTarget : public fx::PresetTarget {
public:
  explicit InstanceTarget(PluginInstance& instance) : plugin(instance) {}

  int32_t uniqueId() override { return plugin.effect().uniqueID; }
  bool programChunks() override { return (plugin.effect().flags & effFlagsProgramChunks) != 0; }
  int32_t getNumParams() override { return plugin.numParams(); }
  int32_t getNumPrograms() override { return plugin.numPrograms(); }
  int32_t getProgram() override { return plugin.program(); }
  // An index outside the plug-in's programs is dropped here, so it never reaches the plug-in.
  void setProgram(int32_t index) override {
    if (index >= 0 && index < plugin.numPrograms()) plugin.setProgram(index);
  }
  // The caller's buffer must hold at least 64 bytes. All of it is zeroed and at most 63 are
  // copied, so the name always ends in a zero and no stale bytes follow it.
  void currentProgramName(char* name) override {
    std::memset(name, 0, 64);
    const std::string text = plugin.currentProgramName();
    std::memcpy(name, text.data(), std::min<size_t>(text.size(), 63));
  }
  // effSetProgramName carries no index and renames the program in force, so a name for any other
  // index is ignored. To name a program, select it first.
  void setProgramName(int32_t index, char* name) override {
    if (index == plugin.program()) plugin.dispatch(effSetProgramName, 0, 0, name);
  }
  // An index past the last parameter reads as 0, and setParameter drops it, so neither reaches the
  // plug-in's own function.
  float getParameter(int32_t index) override { return index < plugin.numParams() ? plugin.parameter(index) : 0.0f; }
  void setParameter(int32_t index, float value) override {
    if (index < plugin.numParams()) plugin.setParameter(index, value);
  }
  // The plug-in stores the address of its own data through `data` and returns the size in bytes;
  // index 1 asks for the current program, 0 for the whole bank.
  int32_t getChunk(bool isProgram, void** data) override {
    return static_cast<int32_t>(plugin.dispatch(effGetChunk, isProgram ? 1 : 0, 0, data));
  }
  void setChunk(bool isProgram, int32_t size, void* data) override {
    plugin.dispatch(effSetChunk, isProgram ? 1 : 0, size, data);
  }

private:
  // Held by reference, so the target must not outlive the instance; the functions below make one
  // on the stack for each call.
  PluginInstance& plugin;
};

// Only the path's letters are lowered, so `extension` must be given in lower case. For "A.FXP" and
// ".fxp", n is 4 and the comparison starts at index 1, the dot.
bool endsWith(const std::string& path, const char* extension) {
  const size_t n = std::strlen(extension);
  if (path.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = path[path.size() - n + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != extension[i]) return false;
  }
  return true;
}

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool bankForm(int32_t magic) { return magic == fx::kBankMagic || magic == fx::fourCharCode('F', 'B', 'C', 'h'); }
bool programForm(int32_t magic) { return magic == fx::kProgramMagic || magic == fx::kProgramChunkMagic; }

// A file whose name says the other kind: what it holds and what to call it.
std::string misnamed(const std::string& path, PresetKind kind) {
  return kind == PresetKind::program
             ? path + " holds a bank of programs, not one program; give it the extension .fxb to load it as a bank"
             : path + " holds one program, not a bank; give it the extension .fxp to load it as a preset";
}

// What the codec's refusal means for this file, in the tool's words.
std::string refusal(fx::FileError error, const std::string& path, PresetKind kind, int32_t filePluginId,
                    int32_t ownPluginId) {
  const char* what = kind == PresetKind::program ? "preset (.fxp)" : "bank (.fxb)";
  switch (error) {
    case fx::FileError::notAPreset:
      return path + " is not a VST " + what + " file: it does not begin as one (\"CcnK\")";
    case fx::FileError::notAPresetFormat:
      return path + " is not a VST preset file: it holds neither parameters (FxCk) nor a program chunk (FPCh)";
    case fx::FileError::notABank:
      return path + " is not a VST bank file: it does not begin as one (\"CcnK\")";
    case fx::FileError::otherPlugin: {
      // Spells the ID from its highest byte down, with '?' for bytes outside printable ASCII:
      // 0x41620031 gives 'Ab?1'. The unsigned cast keeps the sign bit out of the shifts.
      auto code = [](int32_t id) {
        std::string text;
        for (int shift = 24; shift >= 0; shift -= 8) {
          const char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xff);
          text += (c >= 32 && c < 127) ? c : '?';
        }
        return "'" + text + "'";
      };
      return path + " was saved for another plug-in (ID " + code(filePluginId) + "), not for this one (" +
             code(ownPluginId) + ")";
    }
    case fx::FileError::endsEarly: return path + " is damaged: it ends before its data is complete";
    case fx::FileError::negativeCount: return path + " is damaged: it gives a negative count or size";
    default: return path + ": " + fx::errorMessage(error);
  }
}

// The third word of the file, which says what it holds; 0 when it is shorter.
int32_t formMagicOf(std::FILE* file) {
  uint8_t b[12] = {};
  std::rewind(file);
  const bool whole = std::fread(b, 1, sizeof b, file) == sizeof b;
  std::rewind(file);
  if (!whole) return 0;
  return fx::fourCharCode(static_cast<char>(b[8]), static_cast<char>(b[9]), static_cast<char>(b[10]), static_cast<char>(b[11]));
}

}  // namespace

PresetKind presetKindOf(const std::string& path) {
  if (endsWith(path, ".fxp")) return PresetKind::program;
  if (endsWith(path, ".fxb")) return PresetKind::bank;
  throw UsageError("a preset file ends in .fxp (one program) or .fxb (a bank): " + path);
}

PresetFile readPresetFile(PluginInstance& instance, const std::string& path) {
  const PresetKind kind = presetKindOf(path);
  std::error_code ignored;
  // On Linux fopen can open a folder for reading and only the reads fail, so folders are caught
  // first. With an error code is_directory does not throw, and a path it cannot examine goes on to
  // fopen, whose errno gives the message.
  if (std::filesystem::is_directory(path, ignored)) throw ToolError(path + " is a folder, not a preset or bank file");
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    if (errno == ENOENT) throw ToolError("cannot read " + path + ": there is no such file");
    throw ToolError("cannot read " + path + ": " + std::strerror(errno));
  }
  // The form word tells a bank from a program whatever the name says.
  const int32_t form = formMagicOf(file.get());
  // Only the opposite kind's form is refused here: an .fxp file holding 'FBCh' is reported as
  // misnamed. An unknown form, or the 0 of a short file, goes on to the codec, which gives the
  // more exact refusal.
  if (kind == PresetKind::program ? bankForm(form) : programForm(form)) throw ToolError(misnamed(path, kind));
  fx::FileSource source(file.get());
  InstanceTarget target(instance);
  // The readers are given this shape and not the target, so they have no way to change the plug-in
  // while checking a file.
  const fx::PluginShape shape = fx::shapeOf(target);
  PresetFile preset{path, {}};
  fx::FileError error = fx::FileError::none;
  if (kind == PresetKind::program) {
    fx::ProgramRecord record;
    error = fx::readProgram(source, shape, record);
    // Stored even when reading failed, because the refusal below takes the file's plug-in ID from
    // it. The alternative stored must match `kind`, or std::get would throw.
    preset.record = std::move(record);
  } else {
    fx::BankRecord record;
    error = fx::readBank(source, shape, record);
    preset.record = std::move(record);
  }
  if (error != fx::FileError::none) {
    const int32_t filePluginId = kind == PresetKind::program ? std::get<fx::ProgramRecord>(preset.record).pluginId
                                                             : std::get<fx::BankRecord>(preset.record).pluginId;
    throw ToolError(refusal(error, path, kind, filePluginId, shape.uniqueId));
  }
  return preset;
}

std::vector<std::string> valuesOutsideRange(const PresetFile& file, const std::vector<std::string>& names) {
  std::vector<std::string> found;
  auto check = [&](const fx::ProgramRecord& program, const std::string& where) {
    for (size_t i = 0; i < program.parameters.size(); ++i) {
      const float value = program.parameters[i];
      // Written as a test for being inside, so that NaN, which fails both comparisons, is reported
      // as well. Exactly 0 and 1 pass.
      if (value >= 0.0f && value <= 1.0f) continue;
      char text[32];
      std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
      // A parameter without a name in `names` is called by its index counted from 0, while
      // programs in a bank are counted from 1.
      const std::string name = i < names.size() ? names[i] : "parameter " + std::to_string(i);
      found.push_back(where + name + " is " + text + ", outside the normalised range 0 to 1; the plug-in takes it as it is");
    }
  };
  if (const auto* program = std::get_if<fx::ProgramRecord>(&file.record)) {
    check(*program, "");
  } else {
    const auto& programs = std::get<fx::BankRecord>(file.record).programs;
    for (size_t p = 0; p < programs.size(); ++p) {
      check(programs[p], "program " + std::to_string(p + 1) + " \"" + std::string(programs[p].name) + "\": ");
    }
  }
  return found;
}

// The record's type decides how it is applied, not the path. Nothing is checked again here, so
// pass the instance the file was read against.
void applyPresetFile(PluginInstance& instance, PresetFile& file) {
  InstanceTarget target(instance);
  if (auto* program = std::get_if<fx::ProgramRecord>(&file.record)) {
    fx::applyProgram(*program, target);
  } else {
    fx::applyBank(std::get<fx::BankRecord>(file.record), target);
  }
}

std::vector<uint8_t> encodePresetFile(PluginInstance& instance, PresetKind kind) {
  InstanceTarget target(instance);
  return kind == PresetKind::program ? fx::encodeProgram(fx::currentProgramRecord(target))
                                     : fx::encodeBank(fx::bankRecord(target));
}

}  // namespace lindrel::tool
