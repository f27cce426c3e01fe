#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "engine/tween/Ease.h"

namespace engine {

class Component;
class GameObject;
class TweenSystem;

enum class LoopType {
  Restart,  // every loop plays from the start again
  Yoyo,     // every other loop plays backwards
};

// A handle to a tween made by a TweenSystem. Copy it freely: it never dangles. Once the tween
// has completed or been killed the handle goes inactive and every call on it does nothing (the
// setters answer the handle itself, the queries answer 0/false). A handle must not be used
// after its World is gone.
//
// Configure a tween right after creating it, before it first plays (the frame after it is
// made) and before adding it to a sequence:
//   tweens.scale(t, 1.0f, 0.1).setEase(Ease::OutBack).onComplete([] { ... });
class Tween {
 public:
  Tween() = default;

  // Not completed, not killed.
  bool isActive() const;
  explicit operator bool() const { return isActive(); }
  // Active and not paused.
  bool isPlaying() const;
  // Stops the tween. Without `complete` it stays where it is and runs no callback; with it the
  // target jumps to its end values (an endless tween: the end of its current loop) and only
  // this tween's onComplete runs (not those of tweens or callbacks inside a sequence). Killing
  // a tween inside a sequence takes it out of the sequence, which goes on without it.
  void kill(bool complete = false);
  void pause();
  void play();

  Tween& setEase(Ease e);
  // loops >= 1, or -1 for endless. A yoyo counts each direction as one loop.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart);
  // Seconds to wait before the first loop. [Limit: >= 0]
  Tween& setDelay(double seconds);
  // Plays on real time (goes on at time scale 0). Only a top-level tween's clock counts.
  Tween& setRealtime(bool realtime = true);
  // The end value given at creation is added to the start value.
  Tween& setRelative(bool relative = true);
  // Start from this value instead of the one the tween finds when it starts. A float sets every
  // component of a vector tween; components a tween does not have are ignored.
  Tween& from(float value);
  Tween& from(glm::vec2 value);
  Tween& from(glm::vec3 value);
  // Ties a value tween, delayed call or sequence to a target: it dies quietly with it and
  // answers kill-by-target calls for it. Built-in tweens are tied to what they animate.
  Tween& setTarget(GameObject& object);
  Tween& setTarget(Component& component);
  // Runs once after the last loop (never for an endless tween, except on kill(true)).
  Tween& onComplete(std::function<void()> fn);
  // Runs at the end of every loop, before onComplete.
  Tween& onStepComplete(std::function<void()> fn);

  double duration() const;  // seconds of one loop (a sequence: of its timeline)
  double elapsed() const;   // seconds played, delay and loops included
  int completedLoops() const;

  bool operator==(const Tween& o) const = default;

 protected:
  friend class TweenSystem;
  Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
      : system_(system), index_(index), generation_(generation) {}

  TweenSystem* system_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
