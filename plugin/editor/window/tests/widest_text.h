// The widest text a value field shows over its parameter's whole range, in the window's font,
// and a normalised value that shows it: what the text-fitting tests and pictures set.
#pragma once

#include <string>

#include "engine/parameters.h"
#include "kit/font.h"
#include "value_fields.h"

namespace editor_testing {

struct WidestText {
  float value;
  std::string text;
};

inline WidestText widestText(const lindrel::editor::ValueField& field) {
  const kit::EmbeddedFont& font = kit::fontFor(kNormalFontVerySmall);
  WidestText widest{0.0f, ""};
  for (int step = 0; step <= 2000; ++step) {
    const float v = static_cast<float>(step) / 2000.0f;
    std::string text = lindrel::editor::fieldText(field, lindrel::derivedValue(field.parameter, v));
    if (font.stringWidth(text) > font.stringWidth(widest.text)) widest = {v, std::move(text)};
  }
  return widest;
}

}  // namespace editor_testing
