/*
 * Formats a float by editing its decimal digits in a vector instead of calculating with the value.
 * The digits are padded until the decimal point falls within or just after them, then cut, with
 * any rounding carried leftwards. The text is put together last, so that zeros can be trimmed and
 * the sign left out when the result is zero.
 */
#include "game/economy/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

std::string NumberFormat::Fixed(float value, int maxDecimals, const NumberCulture& culture) {
  maxDecimals = std::clamp(maxDecimals, 0, 6);
  bool negative = std::signbit(value);
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return (negative ? culture.negativeSign : std::string()) + "\u221E";
  if (value == 0) return "0";

  // Seven significant digits d.dddddd and a decimal exponent.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(value)));
  std::vector<int> digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p - '0');
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;

  // Lay the digits out around the decimal point: `point` digits before it.
  int point = exponent + 1;
  // 0.05 has point -1, so two zeros go in front and the digits start 0,0,5 with the point after
  // the first; at one decimal this rounds to 0.1.
  if (point <= 0) {
    digits.insert(digits.begin(), static_cast<std::size_t>(1 - point), 0);
    point = 1;
  }
  if (static_cast<int>(digits.size()) < point) digits.resize(static_cast<std::size_t>(point), 0);

  int keep = point + maxDecimals;
  if (keep < static_cast<int>(digits.size())) {
    bool up = digits[static_cast<std::size_t>(keep)] >= 5;
    digits.resize(static_cast<std::size_t>(keep));
    for (int i = keep - 1; up && i >= 0; --i) {
      if (++digits[static_cast<std::size_t>(i)] == 10) {
        digits[static_cast<std::size_t>(i)] = 0;
      } else {
        up = false;
      }
    }
    // A carry is left over only when all kept digits were 9: 9.96 at one decimal turns 9,9 into
    // 0,0, then 1,0,0 with point 2, written "10".
    if (up) {
      digits.insert(digits.begin(), 1);
      ++point;
    }
  }

  std::string whole, fraction;
  for (int i = 0; i < point; ++i)
    whole += static_cast<char>('0' + digits[static_cast<std::size_t>(i)]);
  for (std::size_t i = static_cast<std::size_t>(point); i < digits.size(); ++i)
    fraction += static_cast<char>('0' + digits[i]);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::size_t lead = whole.find_first_not_of('0');
  whole = lead == std::string::npos ? "0" : whole.substr(lead);
  if (whole == "0" && fraction.empty()) return "0";

  std::string out = negative ? culture.negativeSign : std::string();
  out += whole;
  if (!fraction.empty()) out += culture.decimalSeparator + fraction;
  return out;
}
