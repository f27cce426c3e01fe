#include "engine/input/CharacterInput.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/physics/CharacterBody.h"

namespace engine {

void CharacterInput::onEnable() {
  body_ = gameObject().getComponent<CharacterBody>();
  if (body_) subscription_ = body_->preUpdate.add([this] { read(); });
}

void CharacterInput::onDisable() {
  if (body_) body_->preUpdate.remove(subscription_);
  subscription_ = 0;
  body_ = nullptr;
  stick_ = glm::vec2(0.0f);
}

glm::vec3 CharacterInput::worldDirection(const glm::vec2& s) const {
  glm::vec3 forward(0, 0, 1);
  if (reference) {
    glm::vec3 f = reference->forward();
    f.y = 0;
    float len = glm::length(f);
    // Looking straight down or up: the turn of the view's up axis still gives the heading.
    if (len < 1e-4f) {
      f = reference->up();
      f.y = 0;
      len = glm::length(f);
    }
    if (len >= 1e-4f) forward = f / len;
  }
  // Right of forward with +y up (Transform.h axes: +x right when +z is forward).
  glm::vec3 right(forward.z, 0, -forward.x);
  return right * s.x + forward * s.y;
}

void CharacterInput::read() {
  if (!body_) return;
  InputSource* in = source ? source : world().service<InputSource>();
  if (!in) {
    stick_ = glm::vec2(0.0f);
    body_->setMovementAction(glm::vec3(0.0f), false);
    return;
  }
  glm::vec2 s = in->getVector2(movementAction);
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) s = glm::vec2(0.0f);
  stick_ = s;
  body_->setMovementAction(worldDirection(s), in->getBool(jumpAction));
}

}  // namespace engine
