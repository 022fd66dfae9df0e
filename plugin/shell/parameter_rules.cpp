/*
 * Keeps the engine and the program bank in step: a change goes to the engine first, and the value
 * read back from it is what the record receives.
 */
#include "parameter_rules.h"

#include <cmath>

#include "engine/program_layout.h"

namespace lindrel {

ParameterChange storeParameter(Equaliser& equaliser, ProgramBank& bank, int program, int index, float value) {
  if (index < 0 || index >= kParameterCount || !std::isfinite(value)) return ParameterChange::Ignored;
  equaliser.setParameter(index, value);
  const float stored = equaliser.getParameter(index);
  bank.writeSlot(program, index, stored);
  if (index != kFat) return ParameterChange::Stored;
  bank.writeSlotEverywhere(index, stored);
  return ParameterChange::Restart;
}

std::optional<float> recordedValue(const ProgramBank& bank, int program, int index) {
  // A negative slot means no record keeps the parameter.
  const int slot = programSlotOf(index);
  if (slot < 0) return std::nullopt;
  return bank[program].values[slot];
}

}  // namespace lindrel
