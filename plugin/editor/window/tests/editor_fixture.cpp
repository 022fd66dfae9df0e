/*
 * Plays the host and the person's window for the editor tests. Whatever the effect reports through
 * testHost is appended to one shared log, which countOf and automatedValues then filter, so their
 * results cover the time since the last clear. The control lookups walk the frame's views in order
 * and therefore need open() to have run.
 */
#include "editor_fixture.h"

namespace editor_testing {

std::vector<HostCall>& hostCalls() {
  static std::vector<HostCall> calls;
  return calls;
}

VstIntPtr VSTCALLBACK testHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
  hostCalls().push_back({opcode, index, opt});
  return opcode == audioMasterVersion ? 2400 : 0;
}

int countOf(VstInt32 opcode) {
  int n = 0;
  for (const HostCall& call : hostCalls()) n += call.opcode == opcode;
  return n;
}

std::vector<float> automatedValues(VstInt32 index) {
  std::vector<float> values;
  for (const HostCall& call : hostCalls())
    if (call.opcode == audioMasterAutomate && call.index == index) values.push_back(call.opt);
  return values;
}

EditorFixture::EditorFixture() : effect(std::make_unique<CountingEffect>()) {
  // The plug-in installed the window backend with its first editor; these windows stay headless.
  kit::setSystemBackendFactory(nullptr);
  // The log outlives each fixture, so this drops what an earlier test left in it as well as
  // anything the effect reported while the initialiser list was building it.
  hostCalls().clear();
}

EditorFixture::~EditorFixture() = default;

void EditorFixture::open() {
  ERect* rect = nullptr;
  effect->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f);
  effect->dispatcher(effEditOpen, 0, 0, nullptr, 0.0f);
}

CControl* EditorFixture::controlAt(const CRect& rect, long tag) {
  for (long i = 0; i < frame().getNbViews(); ++i) {
    auto* c = dynamic_cast<CControl*>(frame().getView(i));
    if (c && c->getTag() == tag && c->getViewSize() == rect) return c;
  }
  return nullptr;
}

CControl* EditorFixture::control(long tag) {
  for (long i = 0; i < frame().getNbViews(); ++i) {
    auto* c = dynamic_cast<CControl*>(frame().getView(i));
    if (!c || c->getTag() != tag) continue;
    // Tag 0 is also the response display's and the latency readouts'; Power is the button.
    if (tag == 0 && !dynamic_cast<COnOffButton*>(c)) continue;
    return c;
  }
  return nullptr;
}

}  // namespace editor_testing
