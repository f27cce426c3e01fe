#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// Lens of a view: vertical field of view and clip planes, plus the matrices renderers need.
// The view looks along its transform's +z with +y up and +x to the right (Transform.h axes);
// scale on the transform is ignored. Projections give OpenGL clip space (z in [-1, 1]).
class Camera : public Component {
 public:
  // Vertical field of view in degrees. [Limit: 1..179, clamped] Default 60.
  void setFieldOfView(float degrees);
  float fieldOfView() const { return fieldOfView_; }
  // Clip plane distances in world units. [Limit: 0 < near < far; near is raised to 0.001 and far
  // pushed beyond near when needed] Defaults 0.3 and 1000.
  void setClipPlanes(float nearPlane, float farPlane);
  float nearClip() const { return near_; }
  float farClip() const { return far_; }

  // World to view space: the camera at the origin, looking along +z.
  glm::mat4 viewMatrix() const;
  // View to clip space for a viewport of width / height `aspect`. [Limit: aspect > 0]
  glm::mat4 projectionMatrix(float aspect) const;
  glm::mat4 viewProjectionMatrix(float aspect) const {
    return projectionMatrix(aspect) * viewMatrix();
  }
  // A world point on the viewport: x, y in [0, 1] from the bottom-left corner when visible, z
  // the distance along the view direction (negative behind the camera).
  glm::vec3 worldToViewport(const glm::vec3& world, float aspect) const;

 private:
  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
};

}  // namespace engine
