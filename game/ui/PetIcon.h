#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
}

struct PetData;

// A pet's thumbnail drawn from its catalogue entry: a small creature of rectangles in its
// tier's colour (body after the follower's shape, ears, eyes) inside an image's rectangle, so
// it scales with it and needs no picture. The parts are child elements made once per image
// and recoloured on every Show; none of them catches touches.
class PetIcon : public engine::Component {
 public:
  // Draws `data` into `icon` (its sprite becomes the pet's icon name, its own colour clear);
  // null hides the creature.
  static PetIcon& Show(engine::Image& icon, const PetData* data);

  engine::Image* body = nullptr;
  engine::Image* head = nullptr;  // the rounded top of a sphere or capsule body
  std::vector<engine::Image*> ears;
  std::vector<engine::Image*> eyes;
  std::vector<engine::Image*> pupils;
  engine::Image* tail = nullptr;

 private:
  void Build();
};
