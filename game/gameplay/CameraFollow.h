#pragma once

#include <glm/glm.hpp>

#include "engine/camera/FollowCamera.h"

// The follow camera of the player, with the game's shake, reset and sensitivity. The shake
// moves the pivot's local position after each late-frame follow; the sensitivity is the fixed
// 2 while `isEditor` is on, else PlayerControl's Sens.
class CameraFollow : public engine::FollowCamera {
 public:
  float shakeIntensity = 0.5f;             // shake amplitude, world units per axis
  float shakeDuration = 0.5f;              // shake length, seconds
  float curShake = 0;                      // current amplitude
  float currentShakeDuration = 0;          // remaining shake time, seconds
  glm::vec3 originalCameraPosition{0.0f};  // rest local position of the pivot
  float shakeDecay = 1;                    // rate at which the remaining shake time runs down
  bool isEditor = true;                    // fixed sensitivity 2 instead of PlayerControl's Sens

  void awake() override;
  void start() override;

  void StartShake();
  // Degrees per drag unit.
  float GetSens() const;
  // Looks along world -x, level: yaw -90, pitch 0.
  void OnReset();

  void afterFollow(double dt) override;
};
