#include "sdk/remote/RemoteValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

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
  // from_chars would read "inf", "nan" and, with a sign skipped by hand, nothing odd else;
  // a number must start with a digit or a point.
  if (digits == e ||
      !(std::isdigit(static_cast<unsigned char>(text_[digits])) || text_[digits] == '.'))
    throw RemoteValueError("remote value is not a number: " + text_);
  double value = 0;
  auto res =
      std::from_chars(text_.data() + digits, text_.data() + e, value, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != text_.data() + e || !std::isfinite(value))
    throw RemoteValueError("remote value is not a number: " + text_);
  return text_[b] == '-' ? -value : value;
}

int RemoteValue::intValue() const {
  double d = std::trunc(doubleValue());
  if (d > static_cast<double>(std::numeric_limits<int>::max()) ||
      d < static_cast<double>(std::numeric_limits<int>::min()))
    throw RemoteValueError("remote value out of the 32-bit range: " + text_);
  return static_cast<int>(d);
}

}  // namespace sdk
