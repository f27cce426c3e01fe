#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

class Character;

// Drives the player's character body.
//
// Still to come with the player's life cycle: the speed rule (GetSpeed), sensitivity, the
// in-water overlay, the follow camera and the body of Respawn. This declares only what the
// level catalogue, the checkpoints and the points call.
class PlayerControl : public engine::Component {
 public:
  static PlayerControl* instance;

  Character* curChar = nullptr;              // the player's character body
  engine::GameObject* blueScreen = nullptr;  // overlay shown while the player is in a wave

  void awake() override;
  void onDestroy() override;

  // Puts the player back at the current map's spawn; `act` (may be empty) runs once the respawn
  // is complete.
  virtual void Respawn(std::function<void()> act);
  // Stands the player up where they died. Filled in with the player's life cycle.
  virtual void Resume() {}
};
