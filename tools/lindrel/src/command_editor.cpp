// lindrel editor: the plug-in's own editor drawn into a PNG; lindrel edit: the editor in a
// window of its own on the desktop. Both open the editor through the dispatcher in a
// top-level X11 window, as a Linux host does, so the picture is what the shipped plug-in
// draws and the plug-in carries no code for pictures.
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "command_support.h"
#include "commands.h"
#include "output_path.h"
#include "parameter_values.h"
#include "plugin_settings.h"
#include "preset_file.h"
#include "standard_streams.h"
#include "tool_error.h"
#include "x11_host.h"

namespace lindrel::tool {
namespace {

// A host's editor timer.
constexpr auto kIdlePeriod = std::chrono::milliseconds(40);
// Idle calls before the first picture, and at most this many more until two pictures agree.
constexpr int kSettleIdles = 8;
constexpr int kMaxExtraIdles = 50;

struct EditorSize {
  int width;
  int height;
};

EditorSize editorSize(PluginInstance& instance) {
  if (!(instance.effect().flags & effFlagsHasEditor)) throw ToolError("the plug-in has no editor");
  ERect* rect = nullptr;
  if (instance.dispatch(effEditGetRect, 0, 0, &rect) == 0 || !rect) throw ToolError("the plug-in gives no editor size");
  const EditorSize size{rect->right - rect->left, rect->bottom - rect->top};
  if (size.width <= 0 || size.height <= 0 || size.width > 4096 || size.height > 4096)
    throw ToolError("the plug-in gives an editor size of " + std::to_string(size.width) + " x " + std::to_string(size.height));
  return size;
}

void idleEditor(PluginInstance& instance) {
  instance.dispatch(effEditIdle);
  instance.dispatch(effIdle);
}

std::unique_ptr<PluginInstance> openWithSettings(const CommandLine& commandLine, std::string& settings) {
  auto instance = openPlugin(pluginPathFrom(commandLine));
  settings = applySettings(*instance, settingsFromCommandLine(commandLine));
  return instance;
}

}  // namespace

int runEditor(const std::vector<std::string>& arguments) {
  const auto commandLine = parseCommandLine(arguments, {{"plugin"}, {"program"}, {"preset"}, {"set", true, true}, {"png"}});
  if (!commandLine.positionals.empty()) throw UsageError("editor takes no file arguments; use --png FILE");
  const auto png = commandLine.value("png");
  if (!png) throw UsageError("editor needs --png FILE");
  checkCanWrite(*png);

  std::string settings;
  auto instance = openWithSettings(commandLine, settings);
  const EditorSize size = editorSize(*instance);

  PrivateXServer server;
  // The plug-in's window opens its own connection to the display the host is on.
  setenv("DISPLAY", server.display().c_str(), 1);
  TopLevelWindow window(server.display(), size.width, size.height, instance->effectName());
  if (instance->dispatch(effEditOpen, 0, 0, window.parentPointer()) == 0) throw ToolError("the editor did not open");

  for (int i = 0; i < kSettleIdles; ++i) {
    idleEditor(*instance);
    std::this_thread::sleep_for(kIdlePeriod);
  }
  Picture picture = window.capture();
  for (int i = 0; i < kMaxExtraIdles; ++i) {
    idleEditor(*instance);
    std::this_thread::sleep_for(kIdlePeriod);
    Picture again = window.capture();
    const bool settled = again.pixels == picture.pixels;
    picture = std::move(again);
    if (settled) break;
  }
  instance->dispatch(effEditClose);
  if (picture.pixels.empty()) throw ToolError("could not read the editor's window");
  if (!writePicturePng(picture, *png)) {
    checkCanWrite(*png);
    throw ToolError("cannot write " + *png + ": " + std::strerror(errno));
  }
  // With the picture on standard output, what was written is said on standard error.
  std::fprintf(isStandardOutput(*png) ? stderr : stdout, "wrote %s (%d x %d%s%s)\n", png->c_str(), picture.width,
               picture.height, settings.empty() ? "" : ", ", settings.c_str());
  return 0;
}

int runEdit(const std::vector<std::string>& arguments) {
  const auto commandLine =
      parseCommandLine(arguments, {{"plugin"}, {"program"}, {"preset"}, {"set", true, true}, {"save"}});
  if (!commandLine.positionals.empty()) throw UsageError("edit takes no file arguments");
  const auto savePath = commandLine.value("save");
  // A wrong name or a place that cannot be written is refused before the session, not after.
  if (savePath) {
    presetKindOf(*savePath);
    checkCanWrite(*savePath);
  }

  std::string settings;
  auto instance = openWithSettings(commandLine, settings);
  const int programBefore = instance->program();
  std::vector<float> before;
  for (int i = 0; i < instance->numParams(); ++i) before.push_back(instance->parameter(i));
  const EditorSize size = editorSize(*instance);
  // Audio stays off: the instance is never resumed.
  TopLevelWindow window("", size.width, size.height, instance->effectName());
  if (instance->dispatch(effEditOpen, 0, 0, window.parentPointer()) == 0) throw ToolError("the editor did not open");
  std::printf("editing %s%s%s; close the window to quit\n", instance->effectName().c_str(), settings.empty() ? "" : ", ",
              settings.c_str());
  std::fflush(stdout);
  while (!window.closeRequested()) {
    idleEditor(*instance);
    std::this_thread::sleep_for(kIdlePeriod);
  }
  instance->dispatch(effEditClose);
  std::printf("closed after %d parameter edits\n", instance->automateCount());

  // The session is kept: as options that give the same settings again, and as a preset.
  std::vector<float> after;
  for (int i = 0; i < instance->numParams(); ++i) after.push_back(instance->parameter(i));
  const int programAfter = instance->program();
  const auto selection = commandLine.value("program");
  const std::string options = settingsAsOptions(
      selection || programAfter != programBefore ? std::optional<int>(programAfter) : std::nullopt, before, after,
      qualifiedParameterNames(parameterNames(*instance)));
  std::printf("settings: %s\n", options.empty() ? "unchanged" : options.c_str());
  if (savePath) {
    writeWholeFile(*savePath, encodePresetFile(*instance, presetKindOf(*savePath)));
    std::printf("wrote %s\n", savePath->c_str());
  }
  return 0;
}

}  // namespace lindrel::tool
