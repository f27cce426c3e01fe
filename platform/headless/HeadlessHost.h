#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/World.h"

namespace platform {

// Steps a world at a fixed frame rate on simulated clocks, as fast as the machine allows.
class HeadlessHost {
 public:
  explicit HeadlessHost(engine::World& world, double framesPerSecond = 60.0)
      : world_(world), frame_(1.0 / framesPerSecond) {}

  double frameSeconds() const { return frame_; }
  // Steps `frames` frames; stops early when `stop` answers true after a frame or the world quits.
  std::int64_t runFrames(std::int64_t frames, const std::function<bool()>& stop = {});
  // Steps until `seconds` of real (simulated) time have passed.
  std::int64_t runSeconds(double seconds, const std::function<bool()>& stop = {});

 private:
  engine::World& world_;
  double frame_;
};

}  // namespace platform
