#include "platform/headless/HeadlessHost.h"

#include <cmath>

namespace platform {

std::int64_t HeadlessHost::runFrames(std::int64_t frames, const std::function<bool()>& stop) {
  std::int64_t n = 0;
  while (n < frames && !world_.quitting()) {
    world_.step(frame_);
    ++n;
    if (stop && stop()) break;
  }
  return n;
}

std::int64_t HeadlessHost::runSeconds(double seconds, const std::function<bool()>& stop) {
  return runFrames(static_cast<std::int64_t>(std::llround(seconds / frame_)), stop);
}

}  // namespace platform
