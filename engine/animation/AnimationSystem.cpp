/*
 * Keeps a list of registered animators and advances them by the frame's delta time. An animator
 * stores its slot in that list, so detach finds it without a search; a slot emptied during a step
 * stays null until compact closes the gap and renumbers the rest. Destroyed objects are reported
 * to the animators so that they drop pointers to those transforms.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/World.h"

namespace engine {

AnimationSystem::~AnimationSystem() {
  // An animator that outlives the system must not call detach on it from its own destructor.
  for (Animator* a : animators_)
    if (a) a->system_ = nullptr;
}

void AnimationSystem::attach(Animator& a) {
  if (a.system_) return;
  a.system_ = this;
  a.slot_ = animators_.size();
  animators_.push_back(&a);
}

void AnimationSystem::detach(Animator& a) {
  if (a.system_ != this) return;
  animators_[a.slot_] = nullptr;
  a.system_ = nullptr;
  holes_ = true;
  // Closing the gap during a step would shift later animators under frameStep's index and skip
  // one.
  if (!stepping_) compact();
}

void AnimationSystem::compact() {
  if (!holes_) return;
  holes_ = false;
  std::erase(animators_, nullptr);
  for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->slot_ = i;
}

std::size_t AnimationSystem::animatorCount() const {
  return static_cast<std::size_t>(
      std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::frameStep(World& world) {
  if (!scanned_) {
    scanned_ = true;
    for (Animator* a : world.findObjectsOfType<Animator>())
      if (a->isActiveAndEnabled()) attach(*a);
  }
  const double dt = world.time().deltaTime;
  stepping_ = true;
  // By index and up to the count at the start: handlers may register or detach animators.
  for (std::size_t i = 0, n = animators_.size(); i < n; ++i)
    if (Animator* a = animators_[i]) a->advance(dt);
  stepping_ = false;
  compact();
}

void AnimationSystem::objectDestroyed(GameObject& object) {
  for (Animator* a : animators_)
    if (a) a->forgetTarget(object.transform());
}

}  // namespace engine
