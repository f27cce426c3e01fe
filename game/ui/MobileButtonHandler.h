#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

// A hold button of the touch controls (the jump button): reports `direction` while pressed.
class MobileButtonHandler : public engine::Component,
                            public engine::PointerDownHandler,
                            public engine::PointerUpHandler {
 public:
  int buttonPressed = 0;  // non-zero while pressed
  int direction = 1;      // the value reported while pressed

  void OnReset() { buttonPressed = 0; }
  void onPointerDown(const engine::PointerEvent& /*e*/) override { buttonPressed = direction; }
  void onPointerUp(const engine::PointerEvent& /*e*/) override { buttonPressed = 0; }
};
