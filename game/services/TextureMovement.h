#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Material;
class ShapeRenderer;
}  // namespace engine

// Scrolls the main texture ("_MainTex") of a renderer's own material at a steady speed of game
// time, without wrapping: a moving water surface.
class TextureMovement : public engine::Component {
 public:
  // Whose material scrolls; when unset, the renderer on this object.
  engine::ShapeRenderer* meshRenderer = nullptr;
  engine::Material* material = nullptr;  // the renderer's own copy, taken when enabled
  glm::vec2 moveSpeed{0.1f, 0};          // texture widths per second

  void onEnable() override;
  void update() override;
};
