#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

// Turns its object about an axis at a steady speed of game time, for ever or once round.
class AutoRotateAxis : public engine::Component {
 public:
  enum class Space { Local, World };

  glm::vec3 axis{0, 1, 0};  // normalised before use; a zero axis never turns
  float speed = 90;         // degrees per second of game time
  Space space = Space::Local;
  bool loop = true;                // false: stop (and switch off) after one full turn
  float angle = 0;                 // degrees turned so far, 0..360
  glm::quat startRot{1, 0, 0, 0};  // the object's world rotation when the component was made

  void awake() override;
  void update() override;
};
