// The widest text a value field shows over its parameter's whole range, in the window's font,
// and a normalised value that shows it: what the text-fitting tests and pictures set.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/parameters.h"
#include "kit/font.h"
#include "value_fields.h"

namespace editor_testing {

struct WidestText {
  float value;
  std::string text;
};

// The texts of the greatest width, each with the first value that shows it; one per first and last
// character, which decide where the ink of an equally wide text begins and ends.
inline std::vector<WidestText> widestTexts(const lindrel::editor::ValueField& field) {
  const kit::EmbeddedFont& font = kit::fontFor(kNormalFontVerySmall);
  std::vector<WidestText> widest;
  for (int step = 0; step <= 2000; ++step) {
    const float v = static_cast<float>(step) / 2000.0f;
    std::string text = lindrel::editor::fieldText(field, lindrel::derivedValue(field.parameter, v));
    const int width = font.stringWidth(text);
    if (!widest.empty() && width < font.stringWidth(widest.front().text)) continue;
    if (!widest.empty() && width > font.stringWidth(widest.front().text)) widest.clear();
    if (std::none_of(widest.begin(), widest.end(), [&](const WidestText& w) {
          return w.text.front() == text.front() && w.text.back() == text.back();
        }))
      widest.push_back({v, std::move(text)});
  }
  return widest;
}

inline WidestText widestText(const lindrel::editor::ValueField& field) { return widestTexts(field).front(); }

}  // namespace editor_testing
