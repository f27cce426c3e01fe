#pragma once

#include "engine/core/Component.h"
#include "engine/input/InputSource.h"

namespace engine {
class Joystick;
}

class MobileButtonHandler;
class UiDragSurface;

// The input source the character package polls, answered from the on-screen controls: "Jump"
// from the jump button, "Movement" from the joystick, "Camera" from the drag surface (consumed
// on read). Every other action reads false / 0 / (0, 0).
class TouchInputHandler : public engine::Component, public engine::InputSource {
 public:
  MobileButtonHandler* btnJump = nullptr;
  UiDragSurface* dragSurface = nullptr;
  engine::Joystick* joystick = nullptr;

  bool getBool(std::string_view action) override;
  float getFloat(std::string_view action) override;
  glm::vec2 getVector2(std::string_view action) override;
  // Joystick released, jump button and drag surface reset.
  void reset() override;
};
