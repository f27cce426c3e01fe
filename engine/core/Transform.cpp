/*
 * Keeps local poses and the parent/child tree, and works out world poses from them on demand.
 * Setters only mark a subtree stale; a later read climbs through the parents, refreshing what is
 * stale on the way, with rotation and scale handled apart from translation so that a plain move
 * leaves them cached. World-space setters convert into the parent's space and end in the local
 * setters, which do the marking.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {

glm::quat fromEuler(const glm::vec3& d) {
  glm::vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 toEuler(const glm::quat& q) {
  // Inverse of fromEuler (y * x * z order), answers x in [-90, 90], y and z in [0, 360).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // For y * x * z the third column is (.., -sin x, ..), so x comes from this element alone. The
  // clamp keeps a rounding excess such as 1.0000001 from making asin return NaN.
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near x = +90 or -90 the y and z turns share one axis and cannot be told apart, so the whole
    // turn goes to y and z is 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // Rounding can turn a tiny negative angle such as -0.0001 into almost 360; it is reported as
    // 0.
    if (w >= 359.9995f) w = 0;
    return w;
  };
  return {glm::degrees(x), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

namespace {
// Rotation and scale of a local pose as one 3×3 (columns scaled).
glm::mat3 linearOf(const glm::quat& r, const glm::vec3& s) {
  glm::mat3 m = glm::mat3_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  return m;
}

glm::mat4 affine(const glm::mat3& l, const glm::vec3& t) {
  return glm::mat4(glm::vec4(l[0], 0), glm::vec4(l[1], 0), glm::vec4(l[2], 0), glm::vec4(t, 1));
}
}  // namespace

glm::mat4 Transform::localMatrix() const {
  return affine(linearOf(localRotation_, localScale_), localPosition_);
}

void Transform::refresh() const {
  orientation();  // the rotation and scale columns
  glm::vec3 t = localPosition_;
  if (parent_) {
    const WorldPose& p = parent_->world();
    t = glm::mat3(p.matrix) * t + glm::vec3(p.matrix[3]);
  }
  world_.matrix[3] = glm::vec4(t, 1.0f);
  stale_ = false;
}

void Transform::refreshOrientation() const {
  glm::mat3 l = linearOf(localRotation_, localScale_);
  if (!parent_) {
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  } else {
    const WorldPose& p = parent_->orientation();
    // The matrix takes the full product, so shear from a rotated child under uneven scale is kept;
    // the separate scale below is just a per-axis product.
    l = glm::mat3(p.matrix) * l;
    world_.rotation = p.rotation * localRotation_;
    world_.scale = p.scale * localScale_;
  }
  world_.matrix[0] = glm::vec4(l[0], 0.0f);
  world_.matrix[1] = glm::vec4(l[1], 0.0f);
  world_.matrix[2] = glm::vec4(l[2], 0.0f);
  rotationStale_ = false;
  inverseStale_ = true;
}

const glm::mat3& Transform::inverseLinear() const {
  const WorldPose& w = orientation();
  if (inverseStale_) {
    inverse_ = glm::inverse(glm::mat3(w.matrix));
    inverseStale_ = false;
  }
  return inverse_;
}

void Transform::setPosition(const glm::vec3& world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  const glm::mat3& inv = parent_->inverseLinear();
  // Undoes the parent's translation, then its rotation and scale: under an unrotated parent at x =
  // 10 with scale 2, world x = 14 gives local x = 2.
  setLocalPosition(inv * (world - glm::vec3(parent_->world().matrix[3])));
}

void Transform::setRotation(const glm::quat& world) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::lookAt(const glm::vec3& target) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  float yaw = std::atan2(dir.x, dir.z);
  // Negated because a positive turn about +x tips +z downward.
  float pitch = -std::asin(std::clamp(dir.y, -1.0f, 1.0f));
  setRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0)));
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  const glm::vec3 t(this->world().matrix[3]);
  return inverseLinear() * (world - t);
}

bool Transform::isChildOf(const Transform& ancestor) const {
  // Starts at this transform, so it counts as its own child; setParent relies on that to refuse
  // itself as parent.
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  if (parent && parent->isChildOf(*this)) return false;
  // Read before parent_ changes. These reads also clear this transform's stale flags, so the
  // invalidate below is sure to take effect and raise version_.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  invalidate(true);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent's scale is 0
    // takes the world value, avoiding a division by zero.
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    setLocalScale(glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  owner_.parentChanged();
  return true;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& c = parent_->children_;
  return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& c = parent_->children_;
  std::erase(c, this);
  // Clamped after the removal, so the index counts the other siblings: with 3 children the last
  // place is 2, which is what setAsLastSibling's huge index becomes.
  index = std::clamp(index, 0, static_cast<int>(c.size()));
  c.insert(c.begin() + index, this);
}

Transform* Transform::find(const std::string& name) const {
  for (Transform* c : children_) {
    if (c->owner_.name() == name) return c;
    if (Transform* t = c->find(name)) return t;
  }
  return nullptr;
}

}  // namespace engine
