/*
 * Reads numbers out of a value's text on demand; intValue builds on doubleValue, so both refuse
 * the same texts.
 */
#include "sdk/remote/RemoteValue.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "engine/util/DecimalText.h"

namespace sdk {

namespace {
bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

double RemoteValue::doubleValue() const {
  std::size_t b = 0, e = text_.size();
  while (b < e && blank(text_[b])) ++b;
  while (e > b && blank(text_[e - 1])) --e;
  if (b == e) throw RemoteValueError("empty remote value");
  std::size_t digits = b;
  if (text_[digits] == '+' || text_[digits] == '-') ++digits;
  // The sign is taken here so that "+5" reads as 5 and "--5" does not read at all.
  auto value = engine::parseDecimal(std::string_view(text_).substr(digits, e - digits));
  // A sign alone leaves no digits, and a minus after the sign already taken, as in "+-5", is
  // refused here.
  if (digits == e || text_[digits] == '-' || !value)
    throw RemoteValueError("remote value is not a number: " + text_);
  return text_[b] == '-' ? -*value : *value;
}

int RemoteValue::intValue() const {
  // Truncation comes before the range test, so 2147483647.9 gives 2147483647 while 2147483648
  // throws. The test must precede the cast, which is undefined for a double outside the int range.
  double d = std::trunc(doubleValue());
  if (d > static_cast<double>(std::numeric_limits<int>::max()) ||
      d < static_cast<double>(std::numeric_limits<int>::min()))
    throw RemoteValueError("remote value out of the 32-bit range: " + text_);
  return static_cast<int>(d);
}

}  // namespace sdk
