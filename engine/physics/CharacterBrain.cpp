/*
 * Stores the action its body reads, searches for a body while none is linked, and on destruction
 * has a linked body forget the brain.
 */
#include "engine/physics/CharacterBrain.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterBody.h"

namespace engine {

CharacterBrain::~CharacterBrain() {
  if (body_) body_->forgetBrain(*this);
}

void CharacterBrain::setMovementAction(const glm::vec3& direction, bool jump) {
  action_.direction = direction;
  action_.jump = jump;
}

CharacterBody* CharacterBrain::body() const {
  if (body_) return body_;
  return gameObject().getComponentInParent<CharacterBody>();
}

}  // namespace engine
