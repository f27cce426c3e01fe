#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

enum class Shape { Box, Capsule, Sphere, Quad };

// What a renderer draws for an object: a primitive of `size` (local units, before the
// object's scale) centred at `center` in the object's frame, in one colour. An alpha below 1
// draws translucent, after the opaque shapes. Disable the component to hide the shape.
class ShapeRenderer : public Component {
 public:
  ShapeRenderer() = default;
  ShapeRenderer(Shape s, glm::vec3 sz, glm::vec4 c) : shape(s), size(sz), color(c) {}

  Shape shape = Shape::Box;
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};
  glm::vec4 color{1.0f};
  bool castShadow = true;
};

// Text standing in the 3D scene (signs, floating labels): `height` is the world height of one
// line; the text faces along the object's forward axis.
class TextMesh : public Component {
 public:
  std::string text;
  float height = 1.0f;
  glm::vec4 color{1.0f};
  bool faceCamera = false;
};

}  // namespace engine
