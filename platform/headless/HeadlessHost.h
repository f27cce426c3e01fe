#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/World.h"

namespace platform {

// Steps a world at a fixed frame rate on simulated clocks, as fast as the machine allows.
class HeadlessHost {
 public:
  // What a run went through.
  struct Run {
    std::int64_t frames = 0;
    double coveredSeconds = 0;  // frames' time while `covered` answered true
    bool stalled = false;       // stopped because game time stood still
  };

  explicit HeadlessHost(engine::World& world, double framesPerSecond = 60.0)
      : world_(world), frame_(1.0 / framesPerSecond) {}

  double frameSeconds() const { return frame_; }

  // Calls `step` with the frame time until `gameSeconds` of game time have passed or the world
  // quits. Real (simulated) time bounds a game that stands still (a time scale left at 0, an
  // ad that never closes): past three times the game time asked for and two minutes more, it
  // stops, saying so in the log. `covered` (optional) tells whether a frame was covered.
  Run play(double gameSeconds, const std::function<void(double)>& step,
           const std::function<bool()>& covered = {});

 private:
  engine::World& world_;
  double frame_;
};

}  // namespace platform
