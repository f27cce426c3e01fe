#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class CharacterBody;
class InputSource;
class Transform;

// Feeds the CharacterBody on the same object from an InputSource (`source`, else the world's
// InputSource service), at the start of each of the body's physics steps (its preUpdate): the 2D
// movement action (x right, y forward) is turned by the yaw of `reference` (the camera; none: world
// axes, y forward = +z) into the body's world movement direction, and the jump action becomes the
// body's jump flag. Only the body's own movement action is set, so a body with an active brain
// ignores it.
class CharacterInput : public Component {
 public:
  InputSource* source = nullptr;   // not owned; none: the world's service
  Transform* reference = nullptr;  // not owned; clear it before destroying it
  std::string movementAction = "Movement";
  std::string jumpAction = "Jump";

  // The movement action as read at the last step (raw, before turning).
  const glm::vec2& stick() const { return stick_; }
  // World direction for a stick value, turned by the reference's yaw.
  glm::vec3 worldDirection(const glm::vec2& stick) const;

  void onEnable() override;
  void onDisable() override;

 private:
  void read();

  CharacterBody* body_ = nullptr;
  int subscription_ = 0;
  glm::vec2 stick_{0.0f};
};

}  // namespace engine
