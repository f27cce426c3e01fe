#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/CharacterTrigger.h"

// An egg standing on a map as a shop spot: the player walking in opens the shop panel for this
// egg, walking out closes it. Climbers are ignored.
class TriggerPetShop : public engine::CharacterTrigger {
 public:
  std::vector<int> id;    // the pet ids this egg can hatch, in row order
  glm::vec4 color{1.0f};  // tint of the egg picture in the panel
  int value = 0;          // price in cups
  int idShop = 0;         // number of this egg, for analytics

  void onCharacterEnter(engine::CharacterBody& c) override;
  void onCharacterExit(engine::CharacterBody& c) override;
};
