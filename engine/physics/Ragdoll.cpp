/*
 * Moves a launched cylinder against nearby boxes and turns its transform as it flies. switchOn
 * sets velocity and spin and attaches to the CharacterBody; physicsStep then applies gravity,
 * moves in substeps, pushes out of overlaps, applies friction and writes the transform; switchOff
 * stands the body up and detaches. Collision uses radius and height alone, so the tumble never
 * changes contacts.
 */
#include "engine/physics/Ragdoll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
const glm::vec3 kUp(0, 1, 0);
constexpr float kContact = 0.02f;
constexpr float kBounceSpeed = 1.0f;  // slower hits stop dead instead of rebounding
constexpr float kRestSpeed = 0.1f;
}  // namespace

Ragdoll::~Ragdoll() {
  if (body_ && body_->ragdoll_ == this) body_->ragdoll_ = nullptr;
}

void Ragdoll::onDisable() {
  switchOff();
}

void Ragdoll::switchOn(const glm::vec3& velocity) {
  CharacterBody* b = gameObject().getComponent<CharacterBody>();
  if (!b) {
    world().log().error("Ragdoll on '" + gameObject().name() + "' has no CharacterBody");
    return;
  }
  // The old body must be let go first, because a relaunch returns before body_ is assigned.
  if (on_ && body_ != b) switchOff();
  velocity_ = velocity;
  resting_ = false;
  glm::vec3 planar(velocity.x, 0, velocity.z);
  // Up cross travel tips the top forward: moving along +x gives the axis -z. A near-vertical
  // launch has no usable planar direction to normalize.
  glm::vec3 axis = glm::dot(planar, planar) > 1e-6f ? glm::normalize(glm::cross(kUp, planar))
                                                    : transform().right();
  spin_ = axis * std::min(glm::length(velocity) * tumblePerSpeed, maxTumble);
  if (on_) return;
  on_ = true;
  body_ = b;
  tumble_ = transform().rotation();
  standYaw_ = yawOf(tumble_);
  b->beginRagdoll(*this);
}

void Ragdoll::switchOff() {
  if (!on_) return;
  on_ = false;
  CharacterBody* b = body_;
  body_ = nullptr;
  velocity_ = glm::vec3(0.0f);
  spin_ = glm::vec3(0.0f);
  resting_ = false;
  tumble_ = glm::angleAxis(standYaw_, kUp);
  if (b && b->ragdoll_ == this) {
    b->transform().setRotation(tumble_);
    b->endRagdoll();
  }
}

void Ragdoll::teleported(const glm::quat& rotation, bool resetVelocity) {
  tumble_ = rotation;
  standYaw_ = yawOf(rotation);
  resting_ = false;
  if (resetVelocity) {
    velocity_ = glm::vec3(0.0f);
    spin_ = glm::vec3(0.0f);
  }
}

void Ragdoll::physicsStep(PhysicsWorld& physics, CharacterBody& body, float dt) {
  const float r = body.radius, h = body.height;
  glm::vec3 feet = body.transform().position();
  velocity_.y = std::max(velocity_.y - physics.gravity * dt, -body.terminalSpeed);
  glm::vec3 delta = velocity_ * dt;

  const float m = r + 0.25f;
  glm::vec3 end = feet + delta;
  physics.gatherSolids(glm::min(feet, end) - glm::vec3(m, 0.25f, m),
                       glm::max(feet, end) + glm::vec3(m, h + 0.25f, m), physics.near_);
  // Substeps of at most half a radius make it hard to skip a thin box: with r 0.5, a move of 1.2
  // takes 5. Past the cap of 32 they grow longer.
  int n = std::clamp(static_cast<int>(std::ceil(glm::length(delta) / std::max(r * 0.5f, 1e-3f))), 1,
                     32);
  glm::vec3 sub = delta / static_cast<float>(n);
  bool onGround = false;
  for (int k = 0; k < n; ++k) {
    feet += sub;
    for (int iter = 0; iter < 4; ++iter) {
      bool pushed = false;
      for (std::uint32_t i : physics.near_) {
        const auto& slot = physics.slot(i);
        if (!slot.owner) continue;
        BoxShape::Push p = slot.shape.penetration(feet, r, h, 0);
        if (p.depth <= 0) continue;
        pushed = true;
        feet += p.normal * p.depth;
        float vn = glm::dot(velocity_, p.normal);
        // Hitting at 4 with bounciness 0.25 removes -5 along the normal, leaving a rebound of 1.
        if (vn < 0) velocity_ -= p.normal * (vn * (-vn > kBounceSpeed ? 1 + bounciness : 1.0f));
        // The remaining substeps slide along the box; the rebound shows from the next step on.
        float sn = glm::dot(sub, p.normal);
        if (sn < 0) sub -= p.normal * sn;
        if (p.normal.y > 0.5f) onGround = true;
      }
      if (!pushed) break;
    }
  }
  // A body just clear of a box overlaps nothing, so a top from 0.02 below to 0.001 above the feet
  // also counts as ground.
  if (!onGround && velocity_.y <= 0) {
    for (std::uint32_t i : physics.near_) {
      const auto& slot = physics.slot(i);
      if (!slot.owner) continue;
      float top = slot.shape.top();
      if (top > feet.y + 1e-3f || top < feet.y - kContact) continue;
      if (slot.shape.footprintDistance(feet) >= r - 1e-4f) continue;
      onGround = true;
      velocity_.y = 0;
      break;
    }
  }
  if (onGround) {
    // Exponential decay makes the slowdown over a given time independent of dt.
    float keep = std::exp(-friction * dt);
    velocity_.x *= keep;
    velocity_.z *= keep;
    spin_ *= std::exp(-2.0f * friction * dt);
  }
  resting_ = onGround && glm::length(velocity_) < kRestSpeed;
  if (resting_) {
    velocity_ = glm::vec3(0.0f);
    spin_ = glm::vec3(0.0f);
  }
  float w = glm::length(spin_);
  // spin_ is a world axis, so the turn multiplies on the left; the threshold avoids dividing by
  // zero.
  if (w > 1e-5f) tumble_ = glm::normalize(glm::angleAxis(w * dt, spin_ / w) * tumble_);
  body.transform().setPosition(feet);
  body.transform().setRotation(tumble_);
}

}  // namespace engine
