#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// A box in world space turned about the vertical axis only, and the geometry the character
// bodies need against it. Bodies collide as upright cylinders (feet point, radius, height):
// flat feet stand on box edges instead of rolling off them, and walls push straight back.
class BoxShape {
 public:
  BoxShape() = default;
  // yawCos/yawSin: the box's local +z axis in world is (yawSin, 0, yawCos).
  BoxShape(const glm::vec3& center, const glm::vec3& halfExtents, float yawCos, float yawSin);

  const glm::vec3& center() const { return center_; }
  const glm::vec3& halfExtents() const { return half_; }
  const glm::vec3& boundsMin() const { return min_; }
  const glm::vec3& boundsMax() const { return max_; }
  float top() const { return center_.y + half_.y; }
  float bottom() const { return center_.y - half_.y; }

  glm::vec3 toLocal(const glm::vec3& world) const;
  glm::vec3 toWorldDirection(const glm::vec3& local) const;

  // Horizontal distance from (x, z) to the box's footprint; 0 inside it.
  float footprintDistance(const glm::vec3& world) const;
  // True when the upright cylinder standing at `feet` overlaps the box (touching is not).
  bool overlapsCylinder(const glm::vec3& feet, float radius, float height) const;
  // World bounds of the cylinder overlap the box's bounds.
  bool boundsOverlap(const glm::vec3& lo, const glm::vec3& hi) const {
    return lo.x <= max_.x && hi.x >= min_.x && lo.z <= max_.z && hi.z >= min_.z && lo.y <= max_.y &&
           hi.y >= min_.y;
  }

  struct Push {
    glm::vec3 normal{0.0f};  // world direction that moves the cylinder out
    float depth = 0;         // distance to move; 0 when there is no overlap
  };
  // The shortest way out of the box for an overlapping cylinder. When `stepUp` > 0 an upward
  // way out no longer than stepUp wins over a sideways one (stepping onto low ledges).
  Push penetration(const glm::vec3& feet, float radius, float height, float stepUp) const;

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 half_{0.5f};
  float c_ = 1, s_ = 0;
  glm::vec3 min_{-0.5f}, max_{0.5f};
};

// Heading of a rotation about +y, radians (0 = facing +z, pi/2 = facing +x).
float yawOf(const glm::quat& rotation);

}  // namespace engine
