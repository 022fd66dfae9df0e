#include "parse_number.h"

#include <cmath>
#include <cstdint>

namespace lindrel::editor {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Parts longer than anyone types must not overflow: the integer part saturates (the field then
// clamps it to its maximum) and fraction digits past what a 64-bit integer holds are dropped.
constexpr std::int64_t kIntegerCap = 1'000'000'000'000'000;
constexpr int kFractionDigitsKept = 18;

}  // namespace

double parseNumber(std::string_view text) {
  std::size_t pos = 0;
  double sign = 1.0;
  if (pos < text.size() && text[pos] == '-') {
    sign = -1.0;
    ++pos;
  }

  std::int64_t integer = 0;
  for (; pos < text.size() && isDigit(text[pos]); ++pos) {
    integer = integer >= kIntegerCap ? kIntegerCap : integer * 10 + (text[pos] - '0');
  }

  bool thousands = false;
  int zeros = 0;
  std::int64_t fractionDigits = 0;
  int digitCount = 1;  // digits of F without leading zeros; 1 for F = 0
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',' || text[pos] == 'k')) {
    thousands = text[pos] == 'k';
    ++pos;
    for (; pos < text.size() && text[pos] == '0'; ++pos) ++zeros;
    int read = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
      if (read < kFractionDigitsKept) {
        fractionDigits = fractionDigits * 10 + (text[pos] - '0');
        ++read;
      }
    }
    if (read > 0) digitCount = read;
  }

  const double fraction = static_cast<double>(fractionDigits) * std::pow(0.1, digitCount + zeros);
  // A "k" after the fraction counts thousands, so the fields' own texts ("4.00kHz") read back.
  if (!thousands && pos < text.size() && text[pos] == 'k')
    return sign * (static_cast<double>(integer) + fraction) * 1000.0;
  if (!thousands) return sign * (static_cast<double>(integer) + fraction);
  return sign * (1000.0 * static_cast<double>(integer) + std::trunc(1000.0 * fraction));
}

}  // namespace lindrel::editor
