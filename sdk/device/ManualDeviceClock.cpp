/*
 * Moves the stored date through a day count and back, leaving the time fields alone.
 */
#include "sdk/device/ManualDeviceClock.h"

#include <chrono>

namespace sdk {

void ManualDeviceClock::addDays(int days) {
  using namespace std::chrono;
  year_month_day ymd{year{now_.year}, month{static_cast<unsigned>(now_.month)},
                     day{static_cast<unsigned>(now_.day)}};
  // Counting in sys_days carries over month and year ends: 31 January plus 1 day is 1 February.
  year_month_day moved{sys_days{ymd} + std::chrono::days{days}};
  now_.year = static_cast<int>(moved.year());
  now_.month = static_cast<int>(static_cast<unsigned>(moved.month()));
  now_.day = static_cast<int>(static_cast<unsigned>(moved.day()));
}

}  // namespace sdk
