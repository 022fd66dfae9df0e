/*
 * Keeps settings per source in a fixed array searched from the front. Reading an unknown source
 * gives defaults and takes no entry; only edit adds one.
 */
#include "source_tables.h"

SourceSettings SourceTables::get(int32_t source) const {
  for (size_t i = 0; i < used; ++i) {
    if (entries[i].source == source) return entries[i].settings;
  }
  return {};
}

SourceSettings* SourceTables::edit(int32_t source) {
  for (size_t i = 0; i < used; ++i) {
    if (entries[i].source == source) return &entries[i].settings;
  }
  if (used == kCapacity) return nullptr;
  entries[used] = {source, {}};
  return &entries[used++].settings;
}

void applySourceSetting(SourceTables& tables, int32_t kind, int32_t source, uint8_t value, uint8_t mask) {
  // Checked before edit, so an unknown kind cannot use up an entry.
  if (kind < 1 || kind > 5) return;
  SourceSettings* settings = tables.edit(source);
  if (!settings) return;
  switch (kind) {
    // The mask clears bits, then value sets them: flags 5, mask 4, value 2 give 3.
    case 1: settings->channelFlags = (settings->channelFlags & ~int32_t{mask}) | value; break;
    case 2: settings->velocityShiftA = value; break;
    case 3: settings->velocityShiftB = value; break;
    case 4: settings->keyShiftA = value; break;
    case 5: settings->keyShiftB = value; break;
  }
}
