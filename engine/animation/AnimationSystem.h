#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class Animator;

// Steps every active and enabled Animator once per frame by the frame's game time (so a time
// scale of 0 freezes animation). Add it once per world: world.addSystem<AnimationSystem>().
// Animators register themselves when they become active and enabled; those that were already
// active when the system was added are picked up on its first step. Animators registered during
// a step are first stepped on the next frame.
class AnimationSystem : public System {
 public:
  AnimationSystem() = default;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;
  ~AnimationSystem() override;

  void frameStep(World& world) override;
  void objectDestroyed(GameObject& object) override;

  // Animators currently registered for stepping.
  std::size_t animatorCount() const;

 private:
  friend class Animator;
  void attach(Animator& animator);
  void detach(Animator& animator);
  void compact();

  std::vector<Animator*> animators_;  // null slots left by detach during a step
  bool scanned_ = false;
  bool stepping_ = false;
  bool holes_ = false;
};

}  // namespace engine
