// The effect's rules for a parameter change and the record it keeps, the same in every plug-in
// format: what a format does around them (its suspend and resume, its editor) stays with it.
#pragma once

#include <optional>

#include "engine/equaliser.h"
#include "program_bank.h"

namespace lindrel {

enum class ParameterChange {
  Ignored,  // an index outside the parameters, or a value that is not a finite number
  Stored,
  Restart,  // FAT: the engine is to be suspended and resumed
};

// Sets the parameter on the engine and writes what the engine stored into the program's record,
// so LimSat's clamp survives a program change; FAT is bank-wide and goes into every record.
ParameterChange storeParameter(Equaliser& equaliser, ProgramBank& bank, int program, int index, float value);

// The value the program's record keeps for the parameter; none for ResetAll, which has no slot.
std::optional<float> recordedValue(const ProgramBank& bank, int program, int index);

}  // namespace lindrel
