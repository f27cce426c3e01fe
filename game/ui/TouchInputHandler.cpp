/*
 * Answers named input actions from the on-screen controls, with a neutral value for a missing
 * control or an unknown action.
 */
#include "game/ui/TouchInputHandler.h"

#include "engine/ui/Joystick.h"
#include "game/ui/MobileButtonHandler.h"
#include "game/ui/UiDragSurface.h"

bool TouchInputHandler::getBool(std::string_view action) {
  if (action == kJump) return btnJump && btnJump->buttonPressed != 0;
  return false;
}

float TouchInputHandler::getFloat(std::string_view /*action*/) {
  return 0;
}

glm::vec2 TouchInputHandler::getVector2(std::string_view action) {
  // Reading empties the surface, so a second poll before new drag movement gets zero.
  if (action == kCamera) return dragSurface ? dragSurface->ReadDelta() : glm::vec2(0.0f);
  if (action == kMovement) return joystick ? joystick->direction() : glm::vec2(0.0f);
  return glm::vec2(0.0f);
}

void TouchInputHandler::reset() {
  if (joystick) joystick->reset();
  if (btnJump) btnJump->OnReset();
  if (dragSurface) dragSurface->OnReset();
}
