/*
 * Tests upright cylinders against boxes turned about the vertical axis. Feet positions are brought
 * into the box's local frame, where the footprint is a plain rectangle, and push directions are
 * turned back to world. Both cylinder tests compare heights first, so the horizontal maths runs
 * just for overlapping spans.
 */
#include "engine/physics/BoxShape.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kSkin = 1e-4f;  // overlaps thinner than this count as touching
}

BoxShape::BoxShape(const glm::vec3& center, const glm::vec3& halfExtents, float yawCos,
                   float yawSin)
    : center_(center), half_(glm::abs(halfExtents)), c_(yawCos), s_(yawSin) {
  // Half extents of the level box around the turned one: half sizes x 2, z 1 at a quarter turn
  // give ex 1, ez 2.
  float ex = std::abs(c_) * half_.x + std::abs(s_) * half_.z;
  float ez = std::abs(s_) * half_.x + std::abs(c_) * half_.z;
  min_ = center_ - glm::vec3(ex, half_.y, ez);
  max_ = center_ + glm::vec3(ex, half_.y, ez);
}

glm::vec3 BoxShape::toLocal(const glm::vec3& world) const {
  glm::vec3 d = world - center_;
  return {c_ * d.x - s_ * d.z, d.y, s_ * d.x + c_ * d.z};
}

glm::vec3 BoxShape::toWorldDirection(const glm::vec3& l) const {
  return {c_ * l.x + s_ * l.z, l.y, -s_ * l.x + c_ * l.z};
}

float BoxShape::footprintDistance(const glm::vec3& world) const {
  glm::vec3 l = toLocal(world);
  float dx = std::max(std::abs(l.x) - half_.x, 0.0f);
  float dz = std::max(std::abs(l.z) - half_.z, 0.0f);
  return std::sqrt(dx * dx + dz * dz);
}

bool BoxShape::overlapsCylinder(const glm::vec3& feet, float radius, float height) const {
  if (feet.y >= top() - kSkin || feet.y + height <= bottom() + kSkin) return false;
  float d = footprintDistance(feet);
  return d < radius - kSkin;
}

BoxShape::Push BoxShape::penetration(const glm::vec3& feet, float radius, float height,
                                     float stepUp) const {
  Push out;
  if (feet.y >= top() - kSkin || feet.y + height <= bottom() + kSkin) return out;
  glm::vec3 l = toLocal(feet);
  float qx = std::clamp(l.x, -half_.x, half_.x);
  float qz = std::clamp(l.z, -half_.z, half_.z);
  float dx = l.x - qx, dz = l.z - qz;
  float d2 = dx * dx + dz * dz;
  if (d2 >= (radius - kSkin) * (radius - kSkin)) return out;

  // Sideways: out through the nearest side face.
  glm::vec3 sideNormal;
  float side;
  // Feet outside the footprint are pushed straight away from its nearest point. For feet inside,
  // that direction has no length, so the else branch picks the nearest face.
  if (d2 > 1e-12f) {
    float d = std::sqrt(d2);
    sideNormal = {dx / d, 0, dz / d};
    side = radius - d;
  } else {
    float px = half_.x - l.x, nx = half_.x + l.x, pz = half_.z - l.z, nz = half_.z + l.z;
    side = px, sideNormal = {1, 0, 0};
    if (nx < side) side = nx, sideNormal = {-1, 0, 0};
    if (pz < side) side = pz, sideNormal = {0, 0, 1};
    if (nz < side) side = nz, sideNormal = {0, 0, -1};
    // The feet must reach the face and then clear it by the radius: 0.3 to the face with radius
    // 0.4 gives 0.7.
    side += radius;
  }
  float up = top() - feet.y;
  float down = feet.y + height - bottom();

  out.depth = side;
  out.normal = toWorldDirection(sideNormal);
  // With stepUp 0.3, a top 0.25 above the feet wins over a side push of 0.05.
  if (up <= out.depth || (stepUp > 0 && up <= stepUp)) {
    out.depth = up;
    out.normal = {0, 1, 0};
  }
  if (down < out.depth) {
    out.depth = down;
    out.normal = {0, -1, 0};
  }
  return out;
}

float yawOf(const glm::quat& q) {
  glm::vec3 f = q * glm::vec3(0, 0, 1);
  if (f.x * f.x + f.z * f.z > 1e-8f) return std::atan2(f.x, f.z);
  glm::vec3 r = q * glm::vec3(1, 0, 0);  // facing straight up or down: the right axis decides
  return std::atan2(-r.z, r.x);
}

}  // namespace engine
