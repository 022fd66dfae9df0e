// Saving and restoring the plug-in's state through lilv, as a host reopening a session does:
//   state_check        (LV2_PATH names the folder holding orvik_lindrel.lv2)
// A saved state restored into a new instance gives back the same state and the same sound; restored
// without its port values it still brings back the whole bank; a damaged state is refused whole.
#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kUri = "urn:orvik:lindrel";
// The parameter ports come first, at 0 to 36. The bare port numbers in Instance continue from
// there: 37 and 38 audio in, 39 and 40 audio out, 41 to 43 the readouts. They must change together
// with PortIndex in lv2_ports.h.
constexpr int kParameters = 37;
constexpr uint32_t kFrames = 4096;
constexpr double kRate = 48000.0;

// A URID is an index into this list. Entry 0 is taken by an empty string because LV2 reserves URID
// 0, so the first URI mapped gets 1.
std::vector<std::string> uris{""};
LV2_URID mapUri(LV2_URID_Map_Handle, const char* uri) {
  // A URI seen before must get its old number again, since plug-in and host compare URIDs instead
  // of text.
  for (std::size_t i = 1; i < uris.size(); ++i)
    if (uris[i] == uri) return static_cast<LV2_URID>(i);
  uris.emplace_back(uri);
  return static_cast<LV2_URID>(uris.size() - 1);
}
const char* unmapUri(LV2_URID_Unmap_Handle, LV2_URID urid) { return urid < uris.size() ? uris[urid].c_str() : nullptr; }

LV2_URID_Map map{nullptr, mapUri};
LV2_URID_Unmap unmap{nullptr, unmapUri};
LV2_Feature mapFeature{LV2_URID__map, &map};
LV2_Feature unmapFeature{LV2_URID__unmap, &unmap};
const LV2_Feature* features[] = {&mapFeature, &unmapFeature, nullptr};

// main sets both before the first Instance is made; Instance relies on them.
LilvWorld* world = nullptr;
const LilvPlugin* plugin = nullptr;
int failures = 0;

// A failure is counted and the run goes on, so later checks still report; main turns the count
// into the exit code.
void check(bool ok, const char* what) {
  if (!ok) {
    std::printf("FAIL: %s\n", what);
    ++failures;
  }
}

// One running plug-in with the buffers for its ports. The plug-in holds the addresses of these
// members from the constructor on, so an Instance must stay where it was built and not be copied.
struct Instance {
  Instance() {
    instance = lilv_plugin_instantiate(plugin, kRate, features);
    std::vector<float> defaults(lilv_plugin_get_num_ports(plugin));
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    // lilv reports NaN for a port without a default; such a port starts at 0.
    for (int i = 0; i < kParameters; ++i) controls[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
    for (uint32_t i = 0; i < kParameters; ++i) lilv_instance_connect_port(instance, i, &controls[i]);
    for (uint32_t c = 0; c < 2; ++c) {
      lilv_instance_connect_port(instance, 37 + c, input[c].data());
      lilv_instance_connect_port(instance, 39 + c, output[c].data());
    }
    for (uint32_t i = 41; i < 44; ++i) lilv_instance_connect_port(instance, i, &readouts[i - 41]);
    lilv_instance_activate(instance);
  }
  ~Instance() {
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
  }
  int port(const char* symbol) {
    LilvNode* node = lilv_new_string(world, symbol);
    const LilvPort* p = lilv_plugin_get_port_by_symbol(plugin, node);
    lilv_node_free(node);
    return p ? static_cast<int>(lilv_port_get_index(plugin, p)) : -1;
  }
  // The symbol has to name a parameter port, as the index is used unchecked. The plug-in sees the
  // new value at its next run.
  void set(const char* symbol, float value) { controls[port(symbol)] = value; }
  // The same noise every time, from a fresh start.
  void run() {
    uint32_t noise = 1;
    for (uint32_t i = 0; i < kFrames; ++i)
      for (auto& channel : input) {
        // A linear congruential generator modulo 2^32. Its top 24 bits, divided by 2^23 and less
        // 1, lie from -1 up to just below 1: the first step gives 1015568748, shifted to 3967065,
        // which is about -0.527. The two channels take turns drawing from it.
        noise = noise * 1664525u + 1013904223u;
        channel[i] = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
      }
    lilv_instance_run(instance, kFrames);
  }
  std::string save() {
    // The state combines the port values, which lilv asks portValue for, with what the plug-in
    // itself stores, the bank.
    LilvState* state = lilv_state_new_from_instance(plugin, instance, &map, nullptr, nullptr, nullptr, nullptr,
                                                    portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                                    features);
    char* text = lilv_state_to_string(world, &map, &unmap, state, "urn:orvik:lindrel#saved", nullptr);
    std::string saved = text ? text : "";
    lilv_free(text);
    lilv_state_free(state);
    return saved;
  }
  void restore(const std::string& saved, bool withPorts) {
    LilvState* state = lilv_state_new_from_string(world, &map, saved.c_str());
    check(state != nullptr, "the saved state parses");
    // With a null setter lilv leaves the port values alone and the plug-in still gets its own
    // stored properties, which is how the bank is tested by itself.
    if (state) lilv_state_restore(state, instance, withPorts ? setPort : nullptr, this, 0, features);
    lilv_state_free(state);
  }
  static const void* portValue(const char* symbol, void* self, uint32_t* size, uint32_t* type) {
    auto* me = static_cast<Instance*>(self);
    const int index = me->port(symbol);
    if (index < 0 || index >= kParameters) return nullptr;
    *size = sizeof(float);
    *type = mapUri(nullptr, "http://lv2plug.in/ns/ext/atom#Float");
    // Points into the instance's own controls, so it stays valid for as long as the Instance
    // lives.
    return &me->controls[index];
  }
  static void setPort(const char* symbol, void* self, const void* value, uint32_t size, uint32_t) {
    auto* me = static_cast<Instance*>(self);
    const int index = me->port(symbol);
    // The port is changed only in controls; the plug-in picks it up at the next run. Unknown
    // symbols, ports beyond the parameters and values of another size are skipped.
    if (index >= 0 && index < kParameters && size == sizeof(float)) std::memcpy(&me->controls[index], value, size);
  }

  LilvInstance* instance;
  float controls[kParameters] = {};
  std::vector<float> input[2]{std::vector<float>(kFrames), std::vector<float>(kFrames)};
  std::vector<float> output[2]{std::vector<float>(kFrames), std::vector<float>(kFrames)};
  float readouts[3] = {};
};

// The bank as the state holds it: the base64 text of the one property that is not a port value.
std::string bankOf(const std::string& saved) {
  const std::size_t key = saved.find("#bank>");
  const std::size_t open = saved.find("\"\"\"", key);
  // The search starts behind the three opening quotes, or it would find them again. A missing key
  // or quote carries through as npos and gives an empty string.
  const std::size_t close = open == std::string::npos ? open : saved.find("\"\"\"", open + 3);
  return key == std::string::npos || close == std::string::npos ? "" : saved.substr(open + 3, close - open - 3);
}

// Both instances are deactivated and activated first, so that neither carries audio history from
// earlier runs, and then get identical noise. The outputs must agree bit for bit, with no
// tolerance.
bool sameSound(Instance& a, Instance& b) {
  for (Instance* instance : {&a, &b}) {
    lilv_instance_deactivate(instance->instance);
    lilv_instance_activate(instance->instance);
    instance->run();
  }
  return std::memcmp(a.output[0].data(), b.output[0].data(), kFrames * sizeof(float)) == 0 &&
         std::memcmp(a.output[1].data(), b.output[1].data(), kFrames * sizeof(float)) == 0;
}

void checkStates() {
  Instance fresh;
  const std::string factory = fresh.save();
  check(!bankOf(factory).empty(), "a fresh instance saves its bank");

  // A session: a band switched on and boosted, oversampling off (bank-wide), then saved.
  Instance edited;
  edited.set("middle", 1.0f);
  edited.set("middle_gain", 6.0f);
  edited.set("fat", 0.0f);
  // The edits are only port values until a run applies them to the current program, so the run has
  // to come before the save.
  edited.run();
  const std::string saved = edited.save();
  check(bankOf(saved) != bankOf(factory), "the edits reach the saved bank");

  Instance reopened;
  reopened.restore(saved, true);
  // The run makes the plug-in follow the restored ports. If they disagreed with the restored bank,
  // they would edit it and the next save would differ.
  reopened.run();
  check(bankOf(reopened.save()) == bankOf(saved), "a restored session saves the same bank again");
  check(sameSound(edited, reopened), "a restored session sounds as the saved one");

  Instance bankOnly;
  // No run comes before the save here: the ports still hold their defaults, and the bank is to be
  // compared as it was restored.
  bankOnly.restore(saved, false);
  check(bankOf(bankOnly.save()) == bankOf(saved), "the bank comes back without the port values");

  // One character of the bank changed: the checksum fails and nothing of it is taken.
  std::string damaged = saved;
  // 100 characters into the bank's text, past its start. The swap picks B for an A and A for
  // anything else, so the character changes in every case and is still a base64 one.
  const std::size_t at = damaged.find(bankOf(saved)) + 100;
  damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
  Instance refused;
  refused.restore(damaged, false);
  // The instance was fresh, so a refusal leaves it with the factory bank.
  check(bankOf(refused.save()) == bankOf(factory), "a damaged state is refused whole");
}

}  // namespace

int main() {
  world = lilv_world_new();
  lilv_world_load_all(world);
  LilvNode* uri = lilv_new_uri(world, kUri);
  plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
  lilv_node_free(uri);
  if (plugin) {
    // The instances live inside this call and are freed when it returns, before the world they
    // depend on.
    checkStates();
  } else {
    // A plug-in that is not found counts as a failure, so a wrong LV2_PATH cannot pass as success.
    std::printf("FAIL: %s not found on LV2_PATH\n", kUri);
    ++failures;
  }
  lilv_world_free(world);
  if (failures == 0) std::printf("state: saved, restored, damaged state refused\n");
  return failures == 0 ? 0 : 1;
}
