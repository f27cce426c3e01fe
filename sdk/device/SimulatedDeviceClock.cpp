/*
 * Computes the time afresh from the start and the elapsed seconds on each call.
 */
#include "sdk/device/SimulatedDeviceClock.h"

#include <cmath>

#include "sdk/device/LocalTime.h"

namespace sdk {

LocalDateTime SimulatedDeviceClock::now() const {
  const double seconds = elapsed_ ? elapsed_() : 0.0;
  // The negated comparison also catches NaN, which yields the start time.
  if (!(seconds > 0) || !std::isfinite(seconds)) return start_;
  return fromMilliseconds(toMilliseconds(start_) + static_cast<std::int64_t>(seconds * 1000.0));
}

}  // namespace sdk
