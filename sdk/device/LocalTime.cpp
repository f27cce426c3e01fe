/*
 * Converts between calendar fields and a single count of milliseconds, and between those fields
 * and fixed-width text. Arithmetic and comparisons go through the count, so carrying over days,
 * months and years is left to the chrono calendar types. No time zone enters at any point.
 */
#include "sdk/device/LocalTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace sdk {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Floor division, so times before 1970 land on the right day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  // Integer division truncates toward zero, so a negative inexact quotient needs one less: -1 ms
  // over a day gives 0, corrected to -1.
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::int64_t toMilliseconds(const LocalDateTime& t) {
  using namespace std::chrono;
  const sys_days d{year{t.year} / month{static_cast<unsigned>(t.month)} /
                   day{static_cast<unsigned>(t.day)}};
  const std::int64_t days = d.time_since_epoch().count();
  // The LL factors keep the sum in 64 bits. 1970-01-02 01:00 gives 86,400,000 + 3,600,000 =
  // 90,000,000.
  return days * kDayMs + ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

LocalDateTime fromMilliseconds(std::int64_t ms) {
  using namespace std::chrono;
  const std::int64_t days = floorDiv(ms, kDayMs);
  // Because the day was floored, the rest lies in 0..kDayMs-1 even for negative input: -1 gives
  // day -1 and rest 86,399,999, which is 1969-12-31 23:59:59.999.
  std::int64_t rest = ms - days * kDayMs;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  LocalDateTime t;
  t.year = static_cast<int>(ymd.year());
  t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.hour = static_cast<int>(rest / 3'600'000);
  rest %= 3'600'000;
  t.minute = static_cast<int>(rest / 60'000);
  rest %= 60'000;
  t.second = static_cast<int>(rest / 1000);
  t.millisecond = static_cast<int>(rest % 1000);
  return t;
}

LocalDateTime addDays(const LocalDateTime& t, double days) {
  return fromMilliseconds(toMilliseconds(t) + static_cast<std::int64_t>(std::llround(
                                                  days * static_cast<double>(kDayMs))));
}

std::string formatLocal(const LocalDateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return buf;
}

std::optional<LocalDateTime> parseLocal(const std::string& text) {
  LocalDateTime t;
  char tail = 0;
  // The length check turns away shortened fields, which %2d alone would accept. The trailing %c
  // would make an eighth conversion if text followed the milliseconds, so the count must be
  // exactly 7.
  if (text.size() != 23 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d.%3d%c", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &t.millisecond, &tail) != 7)
    return std::nullopt;
  using namespace std::chrono;
  // sscanf checks only the digits; ok() rejects dates the calendar lacks, such as 2023-02-29.
  const year_month_day ymd{year{t.year}, month{static_cast<unsigned>(t.month)},
                           day{static_cast<unsigned>(t.day)}};
  if (!ymd.ok() || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
      t.second > 59 || t.millisecond < 0)
    return std::nullopt;
  return t;
}

}  // namespace sdk
