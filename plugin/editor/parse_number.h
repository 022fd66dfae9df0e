// The value fields' number reader: an optionally negative decimal with '.', ',' or a 'k' standing
// for the decimal point of thousands ("1k2" = 1200), or a 'k' after the fraction that multiplies
// by a thousand ("2.5k" = 2500, "4.00kHz" = 4000); reading stops at the first character that does
// not fit, so units may follow.
#pragma once

#include <string_view>

namespace lindrel::editor {

double parseNumber(std::string_view text);

}  // namespace lindrel::editor
