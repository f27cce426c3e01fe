#pragma once

#include <string>

namespace engine {

// Implemented by components that answer animation events. When an Animator's playback crosses
// an event, every enabled component on the animator's own object that implements this
// interface gets onAnimationEvent with the event's function name, in component order:
//
//   class WavesControl : public engine::Component, public engine::AnimationEventReceiver {
//    public:
//     bool onAnimationEvent(const std::string& function) override {
//       if (function == "ShakeCam") return ShakeCam(), true;
//       return false;
//     }
//   };
//
// Receivers are looked up when the event fires, so no registration can outlive a component.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // Answers true when this receiver knows the function. An event that no receiver knows is
  // logged as a warning (once per animator and function), since it is a fault in the content.
  virtual bool onAnimationEvent(const std::string& function) = 0;
};

}  // namespace engine
