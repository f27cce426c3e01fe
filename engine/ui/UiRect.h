#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle. Screen rectangles are in pixels with the origin at the bottom-left
// corner of the screen and +y up (hosts with y-down windows flip: y = height - windowY).
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  // Edges count as inside.
  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

// How an element's local space lies on screen: screen = origin + scale * local. Local points are
// relative to the element's pivot, in canvas units.
struct UiFrame {
  glm::vec2 origin{0.0f};
  glm::vec2 scale{1.0f};

  glm::vec2 toScreen(glm::vec2 local) const { return origin + scale * local; }
  // A zero scale has no inverse: such an element collapses to its origin.
  bool invertible() const { return scale.x != 0.0f && scale.y != 0.0f; }
  glm::vec2 toLocal(glm::vec2 screen) const { return (screen - origin) / scale; }
};

}  // namespace engine
