#pragma once

#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Axes: +x right, +y up, +z forward. Angles in degrees where a name says "euler".
// Rotation from euler angles applies z, then x, then y (roll, pitch, yaw).
glm::quat fromEuler(const glm::vec3& degrees);
glm::vec3 toEuler(const glm::quat& q);

// Position, rotation and scale relative to a parent, and the parent/child tree.
// The sibling order of children is the drawing order of the UI.
// World values are worked out when first asked for after a change of the transform or of an
// ancestor, and kept until the next change (a changed transform marks its subtree stale). The
// world matrix is affine (rotation and scale, then translation), composed as 3×3 and a column
// rather than as 4×4 products; its inverse is worked out on first use and kept likewise.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  // Setting the very value a transform holds (bit for bit) changes nothing: its subtree is not
  // marked stale, and readers keyed on version() need not read it again.
  void setLocalPosition(const glm::vec3& p) {
    if (std::memcmp(&p, &localPosition_, sizeof p) == 0) return;
    localPosition_ = p;
    invalidate(false);  // world rotations and scales below stay as they are
  }
  void setLocalRotation(const glm::quat& r) {
    if (std::memcmp(&r, &localRotation_, sizeof r) == 0) return;
    localRotation_ = r;
    invalidate(true);
  }
  void setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    invalidate(true);
  }
  void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(fromEuler(degrees)); }
  glm::vec3 localEulerAngles() const { return toEuler(localRotation_); }

  glm::vec3 position() const { return glm::vec3(world().matrix[3]); }
  glm::quat rotation() const { return orientation().rotation; }
  glm::vec3 lossyScale() const { return orientation().scale; }
  void setPosition(const glm::vec3& world);
  void setRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const { return toEuler(rotation()); }
  void setEulerAngles(const glm::vec3& degrees) { setRotation(fromEuler(degrees)); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Turns so that forward points at `target` (world), keeping +y up.
  void lookAt(const glm::vec3& target);

  glm::mat4 localMatrix() const;
  const glm::mat4& localToWorldMatrix() const { return world().matrix; }
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }

  // Changes whenever the world pose may have changed (this transform, an ancestor or the
  // parent did), so a reader that keeps a copy of the pose can skip re-reading it.
  std::uint32_t version() const { return version_; }
  // The same for the world rotation and scale alone (kept by moves that do not turn).
  std::uint32_t rotationVersion() const { return rotationVersion_; }

  Transform* parent() const { return parent_; }
  // Re-parents (null = root). With worldPositionStays the world pose is kept.
  // Refuses (returns false) to make a transform its own ancestor.
  bool setParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const { return i >= 0 && i < childCount() ? children_[i] : nullptr; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling() { setSiblingIndex(1 << 30); }
  void setAsFirstSibling() { setSiblingIndex(0); }
  bool isChildOf(const Transform& ancestor) const;
  // Depth-first search of descendants by object name.
  Transform* find(const std::string& name) const;

 private:
  friend class World;
  struct WorldPose {
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
  };
  const WorldPose& world() const {
    if (stale_) refresh();
    return world_;
  }
  // World rotation and scale, and the matrix's rotation and scale columns, without the
  // translation: a moved (not turned) transform keeps them.
  const WorldPose& orientation() const {
    if (rotationStale_) refreshOrientation();
    return world_;
  }
  void refresh() const;
  void refreshOrientation() const;
  // Inverse of the world matrix's rotation and scale part (kept while they do not change).
  const glm::mat3& inverseLinear() const;
  // Marks this transform and its subtree stale (with `rotation`, their world rotations and
  // scales too). A stale transform's descendants are all stale in the same respects, so the
  // walk stops at the first one it finds already marked.
  void invalidate(bool rotation) {
    bool changed = !stale_ || (rotation && !rotationStale_);
    if (!changed) return;
    if (rotation && !rotationStale_) ++rotationVersion_;
    stale_ = true;
    rotationStale_ = rotationStale_ || rotation;
    ++version_;
    for (Transform* c : children_) c->invalidate(rotation);
  }

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable WorldPose world_;
  mutable glm::mat3 inverse_{1.0f};
  mutable bool stale_ = true;
  mutable bool rotationStale_ = true;
  mutable bool inverseStale_ = true;
  std::uint32_t version_ = 1;
  std::uint32_t rotationVersion_ = 1;
};

}  // namespace engine
