#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationEventReceiver.h"
#include "engine/core/Component.h"

// Lets an animation clip raise configured callbacks at chosen frames: events "Call", "Call2"
// and "Call3" of a clip played on this object raise `act`, `act2` and `act3`.
class AnimEvent : public engine::Component, public engine::AnimationEventReceiver {
 public:
  using Event = std::vector<std::function<void()>>;
  Event act, act2, act3;

  void Call() { raise(act); }
  void Call2() { raise(act2); }
  void Call3() { raise(act3); }

  bool onAnimationEvent(const std::string& function) override;

 private:
  static void raise(const Event& e);
};
