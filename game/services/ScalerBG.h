#pragma once

#include "engine/core/Component.h"

namespace engine {
class Canvas;
}

// Fits a background image to its canvas's height at the sprite's proportions, and on screens
// wider than 16:9 scales it up by how much wider they are, so no edge shows. Once, on its
// first frame. Needs an Image and a RectTransform on its object.
class ScalerBG : public engine::Component {
 public:
  engine::Canvas* canvas = nullptr;  // whose height the image fills

  void start() override;
};
