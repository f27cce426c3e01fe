#pragma once

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// One odds row of the egg shop: the pet's weight as a percentage, its thumbnail and its rarity.
class PetShopItem : public engine::Component {
 public:
  engine::Text* rateTxt = nullptr;  // the weight, "F1" then "%": 60 -> "60.0%"
  engine::Image* thumb = nullptr;   // the pet's icon
  engine::Text* typeTxt = nullptr;  // the rarity's name, in its colour

  // Fills the row for pet `id` of rarity `level` drawn with `weight`.
  void InitItem(float weight, int id, int level);
};
