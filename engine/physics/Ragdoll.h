#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class CharacterBody;
class PhysicsWorld;

// Takes over the CharacterBody on the same object: while on, the body tumbles as a point mass
// of the body's cylinder shape under gravity, bouncing off and sliding on the solid boxes,
// instead of being moved by its controller. The body's transform carries the tumble (children
// such as the model tumble with it); tumbleRotation() answers it too. Switched off, the body
// stands upright where the ragdoll lies, facing the way it faced when it was switched on (or
// the rotation it was last teleported to), with zero velocity.
class Ragdoll final : public Component {
 public:
  float bounciness = 0.25f;     // share of the speed into a box kept as rebound. [Limit: 0..1]
  float friction = 3;           // planar speed lost per second while touching ground, 1/s
  float tumblePerSpeed = 0.8f;  // tumble radians/s per unit/s of launch speed
  float maxTumble = 12;         // radians/s

  // Launches the body with `velocity` (units/s, world). Again while on: re-launches. Needs a
  // CharacterBody on the same object (else logs an error and does nothing).
  void switchOn(const glm::vec3& velocity);
  // Hands back a standing body (nothing when off).
  void switchOff();
  bool isOn() const { return on_; }
  glm::vec3 velocity() const { return velocity_; }
  // World rotation of the tumbling body.
  glm::quat tumbleRotation() const { return tumble_; }
  // Lying still on a box.
  bool resting() const { return resting_; }

  void onDisable() override;  // switches off
  ~Ragdoll() override;

 private:
  friend class CharacterBody;
  void physicsStep(PhysicsWorld& physics, CharacterBody& body, float dt);
  void teleported(const glm::quat& rotation, bool resetVelocity);

  CharacterBody* body_ = nullptr;
  glm::vec3 velocity_{0.0f};
  glm::vec3 spin_{0.0f};  // angular velocity, radians/s, world axis
  glm::quat tumble_{1, 0, 0, 0};
  float standYaw_ = 0;  // radians
  bool on_ = false;
  bool resting_ = false;
};

}  // namespace engine
