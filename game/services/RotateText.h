#pragma once

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

// Keeps a floating label or sprite turned the way the main camera looks, after every per-frame
// update (the camera has moved by then).
class RotateText : public engine::Component {
 public:
  engine::Transform* cam = nullptr;  // the main camera's transform, taken when created

  void awake() override;
  void lateUpdate() override;
};
