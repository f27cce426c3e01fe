/*
 * Adds up an angle and rebuilds the rotation from startRot on each update, so rounding errors do
 * not gather in the transform.
 */
#include "game/services/AutoRotateAxis.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

void AutoRotateAxis::awake() {
  startRot = transform().rotation();
}

void AutoRotateAxis::update() {
  const float length = glm::length(axis);
  const glm::vec3 n = length < 0.00001f ? glm::vec3(0.0f) : axis / length;
  if (glm::dot(n, n) < 0.000001f) return;
  angle += speed * static_cast<float>(world().time().deltaTime);
  if (loop) {
    // Floor wraps both ways: 370 becomes 10, and -30 becomes 330.
    angle -= 360.0f * std::floor(angle / 360.0f);
    angle = std::clamp(angle, 0.0f, 360.0f);
  } else {
    angle = std::clamp(angle, 0.0f, 360.0f);
    if (angle >= 360.0f) setEnabled(false);
  }
  const glm::quat r = glm::angleAxis(glm::radians(angle), n);
  // The order picks the axes: r on the right turns about the object's own axis, on the left about
  // the world's.
  transform().setRotation(space == Space::Local ? startRot * r : r * startRot);
}
