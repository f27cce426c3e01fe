#pragma once

namespace sdk {

// A local calendar date and time of day, as the device's clock shows it.
struct LocalDateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;  // 0..999
};

// The device's wall clock in local time. Registered as a world service so that the game never
// reads a global clock; tests hand in a ManualDeviceClock.
class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  // The current local date and time.
  virtual LocalDateTime now() const = 0;
};

}  // namespace sdk
