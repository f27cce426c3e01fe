#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// Root of a UI tree, drawn over the 3D scene. Needs a RectTransform on the same object; the
// element covers the whole screen. Layouts are made for `referenceResolution` and scaled with
// the screen size: the scale factor blends the width ratio and the height ratio geometrically
// by matchWidthOrHeight (0 = follow width, 1 = follow height).
//
// Canvases draw in ascending sortOrder (equal orders: creation order); a higher order is on
// top and is hit-tested first. A Canvas below another Canvas is an ordinary element of it.
class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1920.0f, 1080.0f};  // [Limit: > 0]
  float matchWidthOrHeight = 0.5f;                  // [0, 1]
  int sortOrder = 0;
  glm::vec2 screenSize{1920.0f,
                       1080.0f};  // pixels; the host sets it (UiEventSystem::setScreenSize)

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // True when no ancestor has a Canvas.
  bool isRootCanvas() const;

  // Takes the screen size from the world's UiEventSystem, when there is one.
  void awake() override;
};

}  // namespace engine
