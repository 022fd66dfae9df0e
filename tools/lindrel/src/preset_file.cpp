/*
 * Moves programs and banks between a plug-in instance and files. An adapter presents the instance
 * to the fx codec as its host. Reading fills a record checked against the instance's shape, and
 * applying later sends that record through the adapter. Saving runs the other way: a record is
 * taken from the instance, encoded to bytes and written out. The extension picks program or bank
 * for reading and saving, while applying goes by the record held.
 */
#include "preset_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "byte_stream.h"
#include "preset_transfer.h"
#include "tool_error.h"

namespace lindrel::tool {
namespace {

// The instance as the codec's host; the plug-in itself keeps the program names.
class InstanceTarget : public fx::PresetTarget {
public:
  // Only a reference is kept, so the instance must outlive the target.
  explicit InstanceTarget(PluginInstance& instance) : plugin(instance) {}

  int32_t uniqueId() override { return plugin.effect().uniqueID; }
  bool programChunks() override { return (plugin.effect().flags & effFlagsProgramChunks) != 0; }
  int32_t getNumParams() override { return plugin.numParams(); }
  int32_t getNumPrograms() override { return plugin.numPrograms(); }
  int32_t getProgram() override { return plugin.program(); }
  void setProgram(int32_t index) override {
    if (index >= 0 && index < plugin.numPrograms()) plugin.setProgram(index);
  }
  void currentProgramName(char* name) override {
    // The caller's buffer must hold 64 bytes. At most 63 are copied over the zeros, so a longer
    // name is cut and still terminated.
    std::memset(name, 0, 64);
    const std::string text = plugin.currentProgramName();
    std::memcpy(name, text.data(), std::min<size_t>(text.size(), 63));
  }
  void setProgramName(int32_t index, char* name) override {
    // The opcode carries no index and names the program in force, so a name for another program is
    // dropped; select the program first.
    if (index == plugin.program()) plugin.dispatch(effSetProgramName, 0, 0, name);
  }
  float getParameter(int32_t index) override { return index < plugin.numParams() ? plugin.parameter(index) : 0.0f; }
  void setParameter(int32_t index, float value) override {
    if (index < plugin.numParams()) plugin.setParameter(index, value);
  }
  // Index 1 asks for the current program's chunk and 0 for the whole bank's. The plug-in sets the
  // pointer to its own memory and returns the size in bytes.
  int32_t getChunk(bool isProgram, void** data) override {
    return static_cast<int32_t>(plugin.dispatch(effGetChunk, isProgram ? 1 : 0, 0, data));
  }
  void setChunk(bool isProgram, int32_t size, void* data) override {
    plugin.dispatch(effSetChunk, isProgram ? 1 : 0, size, data);
  }

private:
  PluginInstance& plugin;
};

bool endsWith(const std::string& path, const char* extension) {
  const size_t n = std::strlen(extension);
  if (path.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = path[path.size() - n + i];
    // Only the path's letters are lowered, so the extension must be passed in lower case:
    // "WARM.FXP" matches ".fxp".
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != extension[i]) return false;
  }
  return true;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

PresetKind presetKindOf(const std::string& path) {
  if (endsWith(path, ".fxp")) return PresetKind::program;
  if (endsWith(path, ".fxb")) return PresetKind::bank;
  throw ToolError("a preset file ends in .fxp (one program) or .fxb (a bank): " + path);
}

PresetFile readPresetFile(PluginInstance& instance, const std::string& path) {
  const PresetKind kind = presetKindOf(path);
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw ToolError("cannot open " + path + ": " + std::strerror(errno));
  fx::FileSource source(file.get());
  InstanceTarget target(instance);
  const fx::PluginShape shape = fx::shapeOf(target);
  PresetFile preset{path, {}};
  fx::FileError error = fx::FileError::none;
  if (kind == PresetKind::program) {
    fx::ProgramRecord record;
    error = fx::readProgram(source, shape, record);
    preset.record = std::move(record);
  } else {
    fx::BankRecord record;
    error = fx::readBank(source, shape, record);
    preset.record = std::move(record);
  }
  // Checked once for both kinds; the throw discards a record that was only partly filled.
  if (error != fx::FileError::none) throw ToolError(path + ": " + fx::errorMessage(error));
  return preset;
}

void applyPresetFile(PluginInstance& instance, PresetFile& file) {
  InstanceTarget target(instance);
  if (auto* program = std::get_if<fx::ProgramRecord>(&file.record)) {
    fx::applyProgram(*program, target);
  } else {
    fx::applyBank(std::get<fx::BankRecord>(file.record), target);
  }
}

void savePresetFile(PluginInstance& instance, const std::string& path) {
  // Comes first so that a wrong extension throws before the plug-in is asked for anything.
  const PresetKind kind = presetKindOf(path);
  InstanceTarget target(instance);
  // Built whole before the file is created, so a failure leaves no half-written file behind.
  const auto bytes = kind == PresetKind::program ? fx::encodeProgram(fx::currentProgramRecord(target))
                                                 : fx::encodeBank(fx::bankRecord(target));
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw ToolError("cannot create " + path + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // release() stops FileCloser from closing a second time. fclose stands first in the test so that
  // it runs even after a short write, and its result matters because buffered bytes may fail only
  // when flushed.
  if (std::fclose(file.release()) != 0 || !written) {
    std::remove(path.c_str());
    throw ToolError(path + ": " + fx::errorMessage(fx::FileError::writeFailed));
  }
}

}  // namespace lindrel::tool
