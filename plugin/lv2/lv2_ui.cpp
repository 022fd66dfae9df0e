// The LV2 UI entry: the plug-in's own editor (an X11 UI through the kit) in the host's window,
// talking to the plug-in only through its ports.
#include <X11/Xlib.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "audioeffectx.h"
#include "eq_editor.h"
#include "lv2_features.h"
#include "lv2_ports.h"
#include "ui_effect.h"

namespace {

namespace lv2 = lindrel::lv2;
using lv2::findFeature;

// The VST base the editor attaches itself to (its gestures reach it as an AudioEffectX); the
// editor's changes go through UiEffect, not through it. A knob's gesture becomes the host's touch,
// so hosts that record automation know when the user holds a control.
struct EditorOwner final : AudioEffectX {
  // The callback is static and finds its EditorOwner again through the effect's user pointer. That
  // is set only after the base constructor has run, so a callback made earlier has to do without
  // the owner.
  explicit EditorOwner(const LV2UI_Touch* hostTouch) : AudioEffectX(answer, 0, lindrel::kParameterCount), touch(hostTouch) {
    getAeffect()->user = this;
  }
  static VstIntPtr VSTCALLBACK answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    const auto* owner = effect ? static_cast<const EditorOwner*>(effect->user) : nullptr;
    // Parameter i sits at port i, so the index goes to the host unchanged as the port number, with
    // true for a begin and false for an end. Without the host's touch feature the pointer is null
    // and gestures are dropped.
    if (owner && owner->touch && (opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit) && index >= 0 &&
        index < lindrel::kParameterCount)
      owner->touch->touch(owner->touch->handle, static_cast<uint32_t>(index), opcode == audioMasterBeginEdit);
    return 0;
  }
  const LV2UI_Touch* touch;
};

// Members are destroyed in reverse order of declaration, so owner, and the editor with it, goes
// before the effect the editor was built on. Keep effect declared ahead of owner.
struct Ui {
  Ui(double rate, LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch)
      : effect(rate, [write, controller](int port, float value) {
          // Protocol 0 means a plain float for a control port, so the size has to be that of one
          // float.
          write(controller, static_cast<uint32_t>(port), sizeof value, 0, &value);
        }), owner(touch) {}
  lv2::UiEffect effect;
  EditorOwner owner;  // deletes the editor when it goes
  EqEditor* editor = nullptr;
};

// Searches the host's options for the sample rate, up to the entry whose key is 0. Without the map
// or the options, or with a rate that is not given as a float, the result is 44100 Hz.
double sampleRateOf(const LV2_Feature* const* features) {
  const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
  const auto* options = static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
  if (!map || !options) return 44100.0;
  const LV2_URID rateKey = map->map(map->handle, LV2_PARAMETERS__sampleRate);
  const LV2_URID floatType = map->map(map->handle, LV2_ATOM__Float);
  for (; options->key; ++options)
    if (options->key == rateKey && options->type == floatType && options->size == sizeof(float))
      return *static_cast<const float*>(options->value);
  return 44100.0;
}

// The kit's window inside the host's: the newest child of the parent.
Window editorWindow(Window parent) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  Window root = 0, ancestor = 0, found = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // XQueryTree lists children from the bottom of the stacking order to the top, and a new window
  // starts on top, so the last entry is the newest.
  if (XQueryTree(display, parent, &root, &ancestor, &children, &count) && count > 0) found = children[count - 1];
  if (children) XFree(children);
  XCloseDisplay(display);
  return found;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
  void* parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
  if (!parent || std::strcmp(pluginUri, lv2::kPluginUri) != 0) return nullptr;
  // Until release() hands the Ui to the host, an early return destroys it, and the editor through
  // its owner.
  auto ui = std::make_unique<Ui>(sampleRateOf(features), write, controller,
                                 static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch)));
  ui->editor = new EqEditor(&ui->owner, ui->effect);
  ui->effect.attach(ui->editor);
  ui->editor->open(parent);
  const Window window = editorWindow(reinterpret_cast<Window>(parent));
  if (!window) {
    ui->effect.attach(nullptr);
    ui->editor->close();
    return nullptr;
  }
  *widget = reinterpret_cast<LV2UI_Widget>(window);
  if (const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize)))
    resize->ui_resize(resize->handle, kEditorWidth, kEditorHeight);
  return ui.release();
}

void cleanup(LV2UI_Handle handle) {
  auto* ui = static_cast<Ui*>(handle);
  // The effect lets go of the editor before the window closes, and the delete comes last because
  // it destroys both.
  ui->effect.attach(nullptr);
  ui->editor->close();
  delete ui;
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
  // Format 0 is the plain float of a control port; other formats are ignored.
  if (format != 0 || size != sizeof(float)) return;
  static_cast<Ui*>(handle)->effect.portEvent(static_cast<int>(port), *static_cast<const float*>(buffer));
}

int idle(LV2UI_Handle handle) {
  auto* ui = static_cast<Ui*>(handle);
  ui->effect.idle();
  ui->editor->idle();
  // Zero tells the host to keep calling; a nonzero value would say that the UI was closed.
  return 0;
}

const void* extensionData(const char* uri) {
  static const LV2UI_Idle_Interface idleInterface{idle};
  return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor{lv2::kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  // Hosts count the index up from 0 until they get null.
  return index == 0 ? &kDescriptor : nullptr;
}
