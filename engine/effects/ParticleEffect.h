#pragma once

#include "engine/core/Component.h"

namespace engine {

// A one-shot particle burst (a celebration, a splash). The game only starts it; drawing the
// particles is the renderer's business, which reads when it was played and for how long.
class ParticleEffect : public Component {
 public:
  float duration = 1.5f;  // seconds of game time a burst lasts. [Limit: > 0]

  // Starts a burst from its beginning (a running one restarts).
  void play();
  void stop();
  // True from play() until `duration` game seconds later, unless stopped.
  bool isPlaying() const;
  // Game time of the last play(); negative before the first.
  double startedAt() const { return startedAt_; }
  int playCount() const { return playCount_; }

 private:
  double startedAt_ = -1;
  bool stopped_ = true;
  int playCount_ = 0;
};

}  // namespace engine
