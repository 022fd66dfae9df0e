/*
 * Builds the backend for a window from the installed factory, or a HeadlessBackend of the same
 * size if there is no factory or it returns null.
 */
#include "kit/backend.h"
#include "kit/headless_backend.h"

namespace kit {
namespace {

// Built on first use, so even another file's static initialiser can install a factory.
BackendFactory& factory() {
  static BackendFactory instance;
  return instance;
}

}  // namespace

void setSystemBackendFactory(BackendFactory newFactory) { factory() = std::move(newFactory); }

std::unique_ptr<KitBackend> createSystemBackend(void* systemWindow, const CRect& size) {
  if (factory()) {
    if (auto backend = factory()(systemWindow, size)) return backend;
  }
  return std::make_unique<HeadlessBackend>(size.width(), size.height());
}

}  // namespace kit
