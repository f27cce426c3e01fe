#pragma once

#include <functional>

#include "sdk/device/DeviceClock.h"

namespace sdk {

// A device clock that starts at a given local time and runs on with the seconds that
// `elapsed` reports (a world's real time, say): the clock of a headless session, which plays
// an hour in seconds and should see an hour go by on the device too.
class SimulatedDeviceClock : public DeviceClock {
 public:
  SimulatedDeviceClock(LocalDateTime start, std::function<double()> elapsed)
      : start_(start), elapsed_(std::move(elapsed)) {}
  LocalDateTime now() const override;

 private:
  LocalDateTime start_;
  std::function<double()> elapsed_;
};

}  // namespace sdk
