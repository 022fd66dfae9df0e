// Preset (".fxp") and bank (".fxb") files for a loaded plug-in, through the adapter's codec, so
// the tool reads and writes exactly what the adapter does.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fx_record.h"
#include "plugin_instance.h"

namespace lindrel::tool {

enum class PresetKind { program, bank };

// By the file's extension, without regard to case; ToolError for any other name.
PresetKind presetKindOf(const std::string& path);

// A whole file read and checked against the instance, not yet applied. ToolError with the
// codec's message for a refused, damaged or unreadable file.
struct PresetFile {
  std::string path;
  std::variant<fx::ProgramRecord, fx::BankRecord> record;
  PresetKind kind() const { return record.index() == 0 ? PresetKind::program : PresetKind::bank; }
};
PresetFile readPresetFile(PluginInstance& instance, const std::string& path);

// A line for each parameter value outside 0 to 1 ("Output is 1.25, outside ..."), prefixed with
// the program in a bank; `names` are the plug-in's parameter names.
std::vector<std::string> valuesOutsideRange(const PresetFile& file, const std::vector<std::string>& names);

// A program file goes into the current program; a bank replaces every program and keeps the
// current one selected.
void applyPresetFile(PluginInstance& instance, PresetFile& file);

// The current program or the whole bank as a file's bytes, exactly as the adapter saves them. The
// caller writes them by its own rules for outputs (the Linux tool's are in output_path.h).
std::vector<uint8_t> encodePresetFile(PluginInstance& instance, PresetKind kind);

}  // namespace lindrel::tool
