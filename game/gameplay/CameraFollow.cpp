#include "game/gameplay/CameraFollow.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/gameplay/PlayerControl.h"

void CameraFollow::awake() {
  setSensitivityProvider([this] { return GetSens(); });
}

void CameraFollow::start() {
  // The rig is wired (pivot set) before its first frame, here or in the scene's build steps.
  originalCameraPosition = rotatedTransform().localPosition();
}

void CameraFollow::StartShake() {
  curShake = shakeIntensity;
  currentShakeDuration = shakeDuration;
  originalCameraPosition = rotatedTransform().localPosition();
}

float CameraFollow::GetSens() const {
  if (isEditor || !PlayerControl::instance) return 2.0f;
  return PlayerControl::instance->Sens;
}

void CameraFollow::OnReset() {
  setYaw(-90.0f);
  setPitch(0.0f);
  resetLookSmoothing();
}

void CameraFollow::afterFollow(double /*dt*/) {
  engine::Transform& pivot = rotatedTransform();
  if (currentShakeDuration > 0) {
    engine::Random& random = world().random();
    float rx = random.rangeFloat(-curShake, curShake);
    float ry = random.rangeFloat(-curShake, curShake);
    float rz = random.rangeFloat(-curShake, curShake);
    pivot.setLocalPosition(originalCameraPosition + glm::vec3(rx, ry, rz));
    // The shake runs on game time, like the wave that starts it.
    float frame = static_cast<float>(world().time().deltaTime);
    currentShakeDuration -= frame * shakeDecay;
    curShake = shakeIntensity * (1 - std::min(3 * frame, 1.0f));
  } else {
    pivot.setLocalPosition(originalCameraPosition);
  }
}
