#pragma once

#include <cstdint>

namespace engine {

// The clocks of a world. The host hands each frame's real duration to World::step; nothing
// here reads a system clock, so headless runs and tests advance time by stepping frames.
struct Time {
  double time = 0;          // game seconds since start; scaled, stops at timeScale 0
  double unscaledTime = 0;  // real seconds since start
  double deltaTime = 0;     // game seconds of the current frame (unscaledDeltaTime * timeScale)
  double unscaledDeltaTime = 0;        // real seconds of the current frame
  double timeScale = 1;                // >= 0; 0 pauses game time, real time goes on
  double fixedDeltaTime = 1.0 / 60.0;  // game seconds per physics step. [Limit: > 0]
  double fixedTime = 0;                // game time of the last physics step
  double maximumDeltaTime = 0;         // > 0 clamps a frame's real duration (spiral-of-death guard)
  int maxFixedStepsPerFrame = 8;
  std::int64_t frameCount = 0;  // frames stepped so far; the first frame is 1
  bool inFixedStep = false;     // true while fixedUpdate hooks and physics run
  // Set by the host while something covers the app (a full-screen ad): a step then advances
  // real time only. Game time, fixedTime and the fixed steps stand still (deltaTime is 0)
  // whatever timeScale says; timeScale itself is left alone. Game code only reads it.
  bool suspended = false;
};

}  // namespace engine
