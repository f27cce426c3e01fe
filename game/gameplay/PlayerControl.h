#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class InputSource;
}  // namespace engine

class Character;
class CameraFollow;

// Drives the player's character body: the running speed rule, the camera sensitivity setting
// (stored under "Sens"), the in-water overlay and the follow camera. One per game scene,
// reached through `instance`.
class PlayerControl : public engine::Component {
 public:
  using Action = std::function<void()>;

  static PlayerControl* instance;

  float maxSpeed = 50;                       // upper bound of the running speed, units/s
  CameraFollow* cam = nullptr;               // the camera that follows the player
  engine::GameObject* blueScreen = nullptr;  // overlay shown while the player is in a wave
  Character* curChar = nullptr;              // the player's character body
  engine::InputSource* input = nullptr;      // the touch controls' input handler
  float Sens = 0.2f;                         // camera turn sensitivity; stored
  float maxSens = 0.4f;                      // sensitivity at the top of the settings slider

  void awake() override;
  void onDestroy() override;

  // Running and climbing speed, units/s: 10 on the first two maps (else 5) plus one per
  // reachPoint points above the previous map's mark, at most maxSpeed.
  float GetSpeed() const;
  // Sets and stores the sensitivity from the settings slider's position p in [0, 1].
  void SetSens(float p);
  // The slider position for the stored sensitivity.
  float GetSensShow() const;

  // Back to the current map's spawn; `act` (may be empty) runs once the respawn is complete.
  void Respawn(Action act);
  // Stands the player up where they died; thrown off the current map's floor (over the rail,
  // in mid-air past it), they stand up where they last stood on it instead, or on the floor
  // nearest to them, so the fall check does not kill them again.
  void Resume();
  // Horizontal distance, units, within which the map's floor counts as under the body.
  static constexpr float kStandReach = 1.0f;
  void InWave();
  void OutWave();
  void ShakeCam();

 private:
  void StandOnGround();
};
