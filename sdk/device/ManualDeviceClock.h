#pragma once

#include "sdk/device/DeviceClock.h"

namespace sdk {

// A device clock that shows whatever it is set to; for tests and scripted sessions.
class ManualDeviceClock : public DeviceClock {
 public:
  explicit ManualDeviceClock(LocalDateTime start = {}) : now_(start) {}
  LocalDateTime now() const override { return now_; }
  void set(LocalDateTime t) { now_ = t; }
  // Moves the date by whole calendar days (negative: back), keeping the time of day.
  void addDays(int days);

 private:
  LocalDateTime now_;
};

}  // namespace sdk
