#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

struct PetData;

// A spawned follower: trails its slot's anchor after every frame's movement, with
// frame-rate dependent smoothing (a slot further back follows more loosely), while its body
// bobs. Made by Spawn; PetsControl owns and destroys it.
class Pet : public engine::Component {
 public:
  float speed = 5;                      // position follow rate per second
  float rotationSpeed = 5;              // rotation follow rate per second
  engine::Transform* target = nullptr;  // the slot anchor
  int id = 0;                           // pet id
  int indexSpawn = 0;                   // slot index
  int instanceId = 0;                   // instance number of the copy
  engine::Transform* body = nullptr;    // the shapes, bobbing under the follower

  // Sets the four fields and lowers both rates by 0.75 per slot.
  void Initialize(engine::Transform* target, int id, int indexSpawn, int instanceId);

  void lateUpdate() override;

  // A follower object built from the pet's template (shapes in its tier's colour) at
  // `position`, unturned, with the template's rates. Not yet initialised.
  static Pet& Spawn(engine::World& world, const PetData& data, const glm::vec3& position);

  static constexpr float kBobHeight = 0.12f;  // world units, up and down
  static constexpr float kBobPeriod = 0.9f;   // seconds
};
