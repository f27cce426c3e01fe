/*
 * Steps a world until its game time reaches the target, it quits or simulated real time hits a
 * limit.
 */
#include "platform/headless/HeadlessHost.h"

#include <string>

namespace platform {

HeadlessHost::Run HeadlessHost::play(double gameSeconds, const std::function<void(double)>& step,
                                     const std::function<bool()>& covered) {
  const double realLimit = gameSeconds * 3 + 120;
  Run run;
  // Half a frame of slack absorbs rounding: at 60 frames a second, one second takes 60 steps, not
  // 61.
  while (world_.time().time + frame_ * 0.5 < gameSeconds && !world_.quitting()) {
    if (world_.time().unscaledTime >= realLimit) {
      world_.log().warning("headless session: game time stood still; stopped after " +
                           std::to_string(world_.time().unscaledTime) + " real seconds");
      run.stalled = true;
      break;
    }
    step(frame_);
    ++run.frames;
    if (covered && covered()) run.coveredSeconds += frame_;
  }
  return run;
}

}  // namespace platform
