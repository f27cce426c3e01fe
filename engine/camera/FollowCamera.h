#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform;

// Free-look follow camera rig. Put it on a root object (the rig, never rotated itself) with a
// child pivot that carries the view (the Camera usually sits on the pivot or below it, e.g.
// pulled back along the pivot's -z).
//
// Every late frame, in this order:
//   1. the look input (the drag surface's movement this frame) is smoothed towards the raw
//      value; yaw += smoothed.x × sensitivity, pitch −= smoothed.y × sensitivity, pitch clamped
//      to the tilt limits (degrees; default −45..75; positive pitch looks down);
//   2. the rig moves to the target's world position + offset (at once, or smoothed);
//   3. the pivot's local rotation is set to fromEuler(pitch, yaw, 0);
//   4. afterFollow(dt) runs: override it for effects that must act on the followed pose, e.g. a
//      shake that moves the pivot's local position.
// Smoothing uses real frame time, so the camera still answers the finger at a time scale of 0.
// The target and pivot are not owned: clear them (setTarget(nullptr)) before destroying them.
class FollowCamera : public Component {
 public:
  // Followed transform; null: the rig stays where it is (look input still turns it).
  void setTarget(Transform* target) { target_ = target; }
  Transform* target() const { return target_; }
  // Child transform that gets the rotation; null: the rig's own transform is rotated.
  void setPivot(Transform* pivot);
  Transform* pivot() const { return pivot_; }
  // The transform that carries the rotation (the pivot, or the rig without one).
  Transform& rotatedTransform() const;

  // World-space offset added to the target's position. Default 0.
  void setOffset(const glm::vec3& offset) { offset_ = offset; }
  const glm::vec3& offset() const { return offset_; }
  // Rate (1/s) at which the rig closes on the target; 0 (default) snaps every frame.
  void setFollowSmoothing(float rate) { followSmoothing_ = rate > 0 ? rate : 0; }
  float followSmoothing() const { return followSmoothing_; }
  // Rate (1/s) at which the smoothed look input closes on the raw one; 0 uses the raw input.
  // Default 20. The total turn of a drag is the same either way, only spread over more frames.
  void setLookSmoothing(float rate) { lookSmoothing_ = rate > 0 ? rate : 0; }
  float lookSmoothing() const { return lookSmoothing_; }

  // Look input for this frame (x right, y up, drag units); empty: no input.
  void setLookInputProvider(std::function<glm::vec2()> provider) {
    lookInput_ = std::move(provider);
  }
  // Degrees per drag unit, asked every late frame; empty: the fixed sensitivity() (default 1).
  void setSensitivityProvider(std::function<float()> provider) {
    sensitivityProvider_ = std::move(provider);
  }
  void setSensitivity(float degreesPerUnit) { sensitivity_ = degreesPerUnit; }
  // The sensitivity in use this frame (the provider's answer when there is one).
  float sensitivity() const;

  // Tilt limits in degrees; reversed limits are swapped. The pitch is clamped at once.
  void setTiltLimits(float minPitch, float maxPitch);
  float minPitch() const { return minPitch_; }
  float maxPitch() const { return maxPitch_; }

  // Angles in degrees. Setting one applies the pivot rotation at once (a reset needs no frame);
  // yaw is kept in [-180, 180), pitch within the tilt limits.
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  void setYaw(float degrees);
  void setPitch(float degrees);
  // Drops the smoothed look input, so nothing of an earlier drag turns the camera after a reset.
  void resetLookSmoothing() { smoothedLook_ = glm::vec2(0.0f); }
  const glm::vec2& smoothedLookInput() const { return smoothedLook_; }

  // Moves the rig onto the target + offset now, without smoothing.
  void snapToTarget();

  void lateUpdate() override;
  // Runs at the end of every lateUpdate, after the follow and the rotation; dt in real seconds.
  virtual void afterFollow(double /*dt*/) {}

 private:
  void applyRotation();

  Transform* target_ = nullptr;
  Transform* pivot_ = nullptr;
  glm::vec3 offset_{0.0f};
  float followSmoothing_ = 0;
  float lookSmoothing_ = 20;
  std::function<glm::vec2()> lookInput_;
  std::function<float()> sensitivityProvider_;
  float sensitivity_ = 1;
  float minPitch_ = -45;
  float maxPitch_ = 75;
  float yaw_ = 0;
  float pitch_ = 0;
  glm::vec2 smoothedLook_{0.0f};
};

}  // namespace engine
