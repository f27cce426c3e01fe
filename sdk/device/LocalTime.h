#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/device/DeviceClock.h"

namespace sdk {

// Wall-clock arithmetic on local date-times, as a phone's local calendar does it: a day is
// 86 400 s of the clock face (no time-zone or daylight-saving shifts in between).

// Milliseconds of the clock face since 1970-01-01 00:00:00.000 (negative before).
std::int64_t toMilliseconds(const LocalDateTime& t);
LocalDateTime fromMilliseconds(std::int64_t ms);
// `t` moved by a fractional number of days, rounded to the millisecond.
LocalDateTime addDays(const LocalDateTime& t, double days);
// "yyyy-MM-dd HH:mm:ss.fff".
std::string formatLocal(const LocalDateTime& t);
// The text formatLocal writes; nullopt for anything else or an impossible date.
std::optional<LocalDateTime> parseLocal(const std::string& text);

inline bool operator<(const LocalDateTime& a, const LocalDateTime& b) {
  return toMilliseconds(a) < toMilliseconds(b);
}
inline bool operator<=(const LocalDateTime& a, const LocalDateTime& b) {
  return toMilliseconds(a) <= toMilliseconds(b);
}
inline bool operator==(const LocalDateTime& a, const LocalDateTime& b) {
  return toMilliseconds(a) == toMilliseconds(b);
}

}  // namespace sdk
