#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/CharacterTrigger.h"

namespace engine {
class BoxCollider;
class ShapeRenderer;
}  // namespace engine

// One moving trigger volume of a map's wave: kills the characters that enter it, throwing them
// along `direction`, and keeps the player's in-water overlay on while the player is inside.
class Wave : public engine::CharacterTrigger {
 public:
  bool useLocalSpace = true;                    // direction is in the wave's own axes
  glm::vec3 direction{0, 1, 0};                 // where a caught character is thrown
  float jumpPadVelocity = 10;                   // speed of the throw, units/s
  std::vector<engine::BoxCollider*> colliders;  // switched on for a wave, off after it
  engine::ShapeRenderer* shape = nullptr;       // drawn while the colliders are on; may be absent

  // Height factor `scale` (local scale (1, scale, 1)), then the colliders on.
  void Init(float scale);
  void ActiveCollider();
  void DisableCollider();

  void onCharacterEnter(engine::CharacterBody& body) override;
  void onCharacterStay(engine::CharacterBody& body) override;
  void onCharacterExit(engine::CharacterBody& body) override;
};
