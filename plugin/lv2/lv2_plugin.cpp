// The LV2 entry: the plug-in descriptor, its ports and the state interface, mapped onto Lv2Effect.
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <new>

#include "bank_state.h"
#include "lv2_effect.h"
#include "lv2_features.h"
#include "lv2_ports.h"

namespace {

using lindrel::lv2::Lv2Effect;
namespace lv2 = lindrel::lv2;
using lv2::findFeature;

// The host's numbers for the URIs used here. LV2 never maps a URI to 0, so 0 means that no mapping
// was given.
struct Urids {
  LV2_URID bank = 0;
  LV2_URID chunk = 0;
  LV2_URID atomInt = 0;
  LV2_URID nominalBlock = 0;
  LV2_URID maxBlock = 0;
};

// One instance, handed to the host as its opaque handle. The port buffers belong to the host and
// stay null until connectPort sets them, so each is tested before use.
struct Plugin {
  Plugin(double rate, int block, const Urids& ids) : effect(rate, block), urids(ids) {}
  Lv2Effect effect;
  Urids urids;
  const float* controls[lindrel::kParameterCount] = {};
  const float* inputs[2] = {};
  float* outputs[2] = {};
  float* latency = nullptr;
  float* peaks[2] = {};
};

// The host's block length when it says (nominal, else the largest), for the meters' hold time.
int blockLengthOf(const LV2_Options_Option* options, const Urids& ids) {
  int nominal = 0, largest = 0;
  for (; options && options->key; ++options) {
    if (options->type != ids.atomInt || options->size != sizeof(int32_t)) continue;
    const int value = *static_cast<const int32_t*>(options->value);
    if (options->key == ids.nominalBlock) nominal = value;
    if (options->key == ids.maxBlock) largest = value;
  }
  // Nominal 256 with largest 1024 gives 256; largest 1024 alone gives 1024; neither gives 0, which
  // Lv2Effect takes as not given.
  return nominal > 0 ? nominal : largest;
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
  // Without a URID map (lv2apply gives no features) the plug-in runs, but has no state to save.
  Urids ids;
  if (const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map))) {
    ids.bank = map->map(map->handle, lv2::kBankStateUri);
    ids.chunk = map->map(map->handle, LV2_ATOM__Chunk);
    ids.atomInt = map->map(map->handle, LV2_ATOM__Int);
    ids.nominalBlock = map->map(map->handle, LV2_BUF_SIZE__nominalBlockLength);
    ids.maxBlock = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
  }
  const auto* options = static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
  // The URIDs have to be mapped by now, since blockLengthOf finds its options by those numbers. If
  // the memory for the instance cannot be had, the host gets null, which LV2 defines as failure.
  return new (std::nothrow) Plugin(rate, blockLengthOf(options, ids), ids);
}

// Parameter ports come first and are numbered by parameter index, so controls can go to
// followPorts as it stands. Only the address is kept here; the values are read in run.
void connectPort(LV2_Handle handle, uint32_t port, void* data) {
  auto& plugin = *static_cast<Plugin*>(handle);
  auto* buffer = static_cast<float*>(data);
  if (port < lindrel::kParameterCount) {
    plugin.controls[port] = buffer;
    return;
  }
  switch (port) {
    case lv2::kInputLeft: plugin.inputs[0] = buffer; break;
    case lv2::kInputRight: plugin.inputs[1] = buffer; break;
    case lv2::kOutputLeft: plugin.outputs[0] = buffer; break;
    case lv2::kOutputRight: plugin.outputs[1] = buffer; break;
    case lv2::kLatencyPort: plugin.latency = buffer; break;
    case lv2::kPeakLeftPort: plugin.peaks[0] = buffer; break;
    case lv2::kPeakRightPort: plugin.peaks[1] = buffer; break;
    default: break;
  }
}

void activate(LV2_Handle handle) { static_cast<Plugin*>(handle)->effect.activate(); }

// A peak of 1.0 gives 0 dB and 0.5 about -6.02 dB, as long as the floor lies below. Zero is caught
// before the logarithm, which would give minus infinity.
float peakDecibels(double peak) {
  const double db = peak > 0.0 ? 20.0 * std::log10(peak) : lv2::kPeakFloorDb;
  return static_cast<float>(db < lv2::kPeakFloorDb ? lv2::kPeakFloorDb : db);
}

// Ports are followed before the audio so that this block uses the new settings. That also happens
// with no frames or an unconnected audio port, so such a run still updates latency and peaks.
void run(LV2_Handle handle, uint32_t frames) {
  auto& plugin = *static_cast<Plugin*>(handle);
  plugin.effect.followPorts(plugin.controls);
  if (frames > 0 && plugin.inputs[0] && plugin.inputs[1] && plugin.outputs[0] && plugin.outputs[1])
    plugin.effect.process(plugin.inputs, plugin.outputs, static_cast<int>(frames));
  if (plugin.latency) *plugin.latency = static_cast<float>(plugin.effect.latencySamples());
  const Lv2Effect::Peaks peaks = plugin.effect.heldPeaks();
  if (plugin.peaks[0]) *plugin.peaks[0] = peakDecibels(peaks.left);
  if (plugin.peaks[1]) *plugin.peaks[1] = peakDecibels(peaks.right);
}

void cleanup(LV2_Handle handle) { delete static_cast<Plugin*>(handle); }

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*) {
  auto& plugin = *static_cast<Plugin*>(handle);
  if (plugin.urids.bank == 0) return LV2_STATE_ERR_NO_FEATURE;
  const auto bytes = lv2::encodeBankState(plugin.effect.programs(), plugin.effect.currentProgram());
  // The block may be marked portable because encodeBankState fixes the byte order, and POD because
  // it holds no pointers.
  return store(state, plugin.urids.bank, bytes.data(), bytes.size(), plugin.urids.chunk,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// LV2 by default forbids a host to call this alongside run on the same instance, and replacing the
// bank without a lock relies on that. Each failure returns before effect.restore, so the bank in
// use stays as it was.
LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                         const LV2_Feature* const*) {
  auto& plugin = *static_cast<Plugin*>(handle);
  if (plugin.urids.bank == 0) return LV2_STATE_ERR_NO_FEATURE;
  size_t size = 0;
  uint32_t type = 0, flags = 0;
  const void* data = retrieve(state, plugin.urids.bank, &size, &type, &flags);
  if (!data) return LV2_STATE_ERR_NO_PROPERTY;
  if (type != plugin.urids.chunk) return LV2_STATE_ERR_BAD_TYPE;
  const auto decoded = lv2::decodeBankState({static_cast<const std::uint8_t*>(data), size});
  if (!decoded) return LV2_STATE_ERR_UNKNOWN;  // refused whole: nothing of it is applied
  plugin.effect.restore(decoded->programs, decoded->currentProgram);
  return LV2_STATE_SUCCESS;
}

const void* extensionData(const char* uri) {
  // Static, because the host uses the returned pointer after this call has ended.
  static const LV2_State_Interface state{save, restore};
  return std::strcmp(uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

// The null entry is deactivate, which LV2 lets a plug-in leave out; the suspend is done in
// activate instead.
const LV2_Descriptor kDescriptor{lv2::kPluginUri, instantiate, connectPort, activate, run, nullptr, cleanup,
                                 extensionData};

}  // namespace

// Hosts ask with rising indexes until they get null, so index 1 ends the list after this one
// plug-in.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
