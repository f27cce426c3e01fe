#pragma once

#include "sdk/device/DeviceClock.h"

namespace sdk {

// The operating system's clock in the process's local time zone.
class SystemDeviceClock : public DeviceClock {
 public:
  LocalDateTime now() const override;
};

}  // namespace sdk
