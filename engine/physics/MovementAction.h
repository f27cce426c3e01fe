#pragma once

#include <glm/glm.hpp>

namespace engine {

// What a character wants to do this frame: set by the game's input handler or by a brain.
// `direction` is a world direction (its length does not matter: the body drops the vertical
// part and normalises the rest); while the body climbs, a brain's direction reads relative to
// the character facing the wall instead (+z = up the wall, see CharacterBody).
struct MovementAction {
  glm::vec3 direction{0.0f};
  bool jump = false;
};

}  // namespace engine
