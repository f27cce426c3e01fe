#include "engine/util/DecimalText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

namespace {
bool digit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

std::optional<double> parseDecimal(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  std::size_t whole = 0, fraction = 0;
  while (i < n && digit(text[i])) ++i, ++whole;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && digit(text[i])) ++i, ++fraction;
  }
  if (whole + fraction == 0) return std::nullopt;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t exponent = 0;
    while (i < n && digit(text[i])) ++i, ++exponent;
    if (exponent == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  // The grammar above leaves strtod nothing to guess (no locale's blanks, hex or names); both C
  // libraries we build with round it correctly. The game never changes LC_NUMERIC.
  const std::string copy(text);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string shortestDecimal(float v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
  char buf[48];
  int digits = 1;
  for (; digits < 9; ++digits) {  // 9 digits always read back as the float
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  // %g turns to an exponent once the digits run out before the point ("1.2e+02" for 120): keep
  // whole numbers whole up to 9 digits.
  const int whole = v == 0 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
  if (whole > digits && whole <= 9) digits = whole;
  std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
  return buf;
}

}  // namespace engine
