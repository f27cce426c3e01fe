#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class Character;

// What a character looks like: a capsule with arms, legs and a visor (child shapes)
// posed by an Animator — standing, running (limbs swinging), climbing (arms up, reaching in
// turn), in the air (arms thrown up, a knee drawn up). The
// ragdoll tumbles the whole body, and the character's death disables the animator, so a dead
// body keeps the pose it died in. Picks the pose every frame from the character's state; beyond
// 60 units from the player the pose holds still.
class CharacterModel : public engine::Component {
 public:
  Character* character = nullptr;
  engine::Animator* animator = nullptr;

  // Builds the model under `body` (a child "Model" at the feet, with the limbs and the
  // animator) and links it to the Character on `body` (its `animator`), when there is one.
  static CharacterModel& Build(engine::GameObject& body, glm::vec4 color);

  void update() override;
};
