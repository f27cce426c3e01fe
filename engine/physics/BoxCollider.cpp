/*
 * Adds the box to its world's PhysicsWorld while enabled and reads back the shape stored in its
 * slot.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void BoxCollider::onEnable() {
  PhysicsWorld::install(world()).addBox(*this);
}

void BoxCollider::onDisable() {
  if (physics_) physics_->removeBox(*this);
}

void BoxCollider::refresh() {
  if (!physics_) return;
  // Held in a local so that addBox reaches the same world even if removeBox changes physics_.
  PhysicsWorld* p = physics_;
  p->removeBox(*this);
  p->addBox(*this);
}

const std::string& BoxCollider::surfaceTag() const {
  return gameObject().tag();
}

BoxShape BoxCollider::shape() const {
  return physics_ && slot_ >= 0 ? physics_->shapeOf(slot_) : BoxShape();
}

}  // namespace engine
