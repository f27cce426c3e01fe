#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

class RectTransform;

// An on-screen stick. Put it on an element with a RectTransform and a raycast target (the
// stick's background); the pointer that presses it steers it until released. The direction is
// the pointer's offset from the centre of the element over its radius (half the smaller side),
// in canvas units, capped to length 1, zero inside the dead zone. The handle, when set, follows
// the pointer within handleRange × radius of the centre.
class Joystick : public Component,
                 public PointerDownHandler,
                 public DragHandler,
                 public PointerUpHandler {
 public:
  RectTransform* handle = nullptr;  // the knob: a child anchored at the centre; may be null
  float handleRange = 1.0f;         // fraction of the radius the handle may travel
  float deadZone = 0.0f;            // [0, 1): shorter directions read zero

  // x right, y up; length <= 1. Zero when released.
  glm::vec2 direction() const { return direction_; }
  bool held() const { return pointerId_ >= 0; }
  // Released: direction zero, handle back at the centre, the holding pointer forgotten.
  void reset();
  // Steers from something other than a pointer (keys, a gamepad, a scripted player) while no
  // pointer holds the stick; capped to length 1. Zero lets go. reset() clears it too.
  void setExternalDirection(glm::vec2 direction);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  bool useDragThreshold() const override { return false; }
  void onPointerUp(const PointerEvent& e) override;
  void onDisable() override { reset(); }

 private:
  void steer(glm::vec2 screen);

  glm::vec2 direction_{0.0f};
  int pointerId_ = -1;
};

}  // namespace engine
