/*
 * Turns a transform and lens settings into view and projection matrices, and chains both to map a
 * world point to viewport coordinates. The setters ignore non-finite values, keeping the previous
 * lens.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"

namespace engine {

void Camera::setFieldOfView(float degrees) {
  if (std::isfinite(degrees)) fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

void Camera::setClipPlanes(float nearPlane, float farPlane) {
  if (!std::isfinite(nearPlane) || !std::isfinite(farPlane)) return;
  near_ = std::max(nearPlane, 0.001f);
  // With near at 0.3, far becomes at least 0.3013, so the depth range the projection divides by
  // cannot shrink to zero.
  far_ = std::max(farPlane, near_ * 1.001f + 0.001f);
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  glm::mat4 pose = glm::mat4_cast(glm::normalize(t.rotation()));
  pose[3] = glm::vec4(t.position(), 1.0f);
  return glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
  // Left-handed: view space looks along +z, as every transform here does.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect, near_, far_);
}

glm::vec3 Camera::worldToViewport(const glm::vec3& world, float aspect) const {
  const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix(aspect) * view;
  // Clip w equals the view depth here, so a point level with the camera would divide by zero; it
  // gets the viewport centre instead.
  if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, view.z};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

}  // namespace engine
