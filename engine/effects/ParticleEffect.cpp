/*
 * Keeps a burst as a start time on the game clock, so its end comes from a comparison, with no
 * per-frame work.
 */
#include "engine/effects/ParticleEffect.h"

#include "engine/core/World.h"

namespace engine {

void ParticleEffect::play() {
  startedAt_ = world().time().time;
  stopped_ = false;
  ++playCount_;
}

void ParticleEffect::stop() {
  stopped_ = true;
}

bool ParticleEffect::isPlaying() const {
  return !stopped_ && startedAt_ >= 0 && world().time().time < startedAt_ + duration;
}

}  // namespace engine
