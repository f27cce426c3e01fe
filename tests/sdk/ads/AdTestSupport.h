#pragma once

#include "engine/core/World.h"

// Steps `world` at 60 frames per second for `seconds` of real time.
inline void runFor(engine::World& world, double seconds) {
  const double dt = 1.0 / 60.0;
  for (double t = 0; t < seconds - 1e-9; t += dt) world.step(dt);
}
