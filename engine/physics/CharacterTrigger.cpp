/*
 * Asks the physics world about membership and unregisters on destruction; with no world linked,
 * contains() is false.
 */
#include "engine/physics/CharacterTrigger.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

CharacterTrigger::~CharacterTrigger() {
  if (physics_) physics_->forgetTrigger(*this);
}

bool CharacterTrigger::contains(const CharacterBody& body) const {
  return physics_ && physics_->isInside(*this, body);
}

}  // namespace engine
