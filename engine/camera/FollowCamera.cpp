/*
 * Turns look input into a yaw and a pitch and moves the rig after its target. Both angles are kept
 * as fields, and the setters as well as lateUpdate finish by having applyRotation write them to
 * the pivot, or to the rig when there is none. The smoothed look input carries over from frame to
 * frame.
 */
#include "engine/camera/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// fmod keeps the sign of its dividend, hence the added 360: -190 gives -10, then 350, then 170.
// 190 gives 10, then -170.
float wrapYaw(float degrees) {
  float w = std::fmod(degrees + 180.0f, 360.0f);
  if (w < 0) w += 360.0f;
  return w - 180.0f;
}

// Share of the remaining gap closed in dt seconds at `rate` per second (1 without smoothing).
float closeFactor(float rate, double dt) {
  // The negated comparison also catches a NaN dt.
  if (rate <= 0 || !(dt > 0)) return 1.0f;
  // Exponential, so two half steps close as much as one whole step. Rate 20 and dt 0.05 close
  // about 0.63 of the gap.
  return static_cast<float>(1.0 - std::exp(-static_cast<double>(rate) * dt));
}

bool finite(const glm::vec2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}
}  // namespace

void FollowCamera::setPivot(Transform* pivot) {
  pivot_ = pivot;
  applyRotation();
}

Transform& FollowCamera::rotatedTransform() const {
  return pivot_ ? *pivot_ : transform();
}

float FollowCamera::sensitivity() const {
  float s = sensitivityProvider_ ? sensitivityProvider_() : sensitivity_;
  return std::isfinite(s) ? s : 0.0f;
}

void FollowCamera::setTiltLimits(float minPitch, float maxPitch) {
  // std::clamp needs its lower bound not to exceed the upper one.
  if (minPitch > maxPitch) std::swap(minPitch, maxPitch);
  minPitch_ = minPitch;
  maxPitch_ = maxPitch;
  setPitch(pitch_);
}

void FollowCamera::setYaw(float degrees) {
  if (std::isfinite(degrees)) yaw_ = wrapYaw(degrees);
  applyRotation();
}

void FollowCamera::setPitch(float degrees) {
  if (std::isfinite(degrees)) pitch_ = std::clamp(degrees, minPitch_, maxPitch_);
  applyRotation();
}

void FollowCamera::snapToTarget() {
  if (target_) transform().setPosition(target_->position() + offset_);
}

void FollowCamera::applyRotation() {
  rotatedTransform().setLocalRotation(fromEuler(glm::vec3(pitch_, yaw_, 0.0f)));
}

void FollowCamera::lateUpdate() {
  const double dt = world().time().unscaledDeltaTime;

  glm::vec2 raw = lookInput_ ? lookInput_() : glm::vec2(0.0f);
  if (!finite(raw)) raw = glm::vec2(0.0f);
  smoothedLook_ += (raw - smoothedLook_) * closeFactor(lookSmoothing_, dt);
  const float s = sensitivity();
  yaw_ = wrapYaw(yaw_ + smoothedLook_.x * s);
  pitch_ = std::clamp(pitch_ - smoothedLook_.y * s, minPitch_, maxPitch_);

  if (target_ && !target_->gameObject().destroyed()) {
    const glm::vec3 goal = target_->position() + offset_;
    const float k = closeFactor(followSmoothing_, dt);
    // A factor of 1 takes the goal itself, free of rounding from the mix.
    transform().setPosition(k >= 1.0f ? goal : glm::mix(transform().position(), goal, k));
  }
  applyRotation();
  afterFollow(dt);
}

}  // namespace engine
