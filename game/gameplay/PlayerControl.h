#pragma once

#include <functional>

#include "engine/core/Component.h"

class Character;

// Drives the player's character body.
//
// Still to come with the player's life cycle: the speed rule (GetSpeed), sensitivity, the
// in-water overlay, the follow camera and the body of Respawn. This declares only what the
// level catalogue, the checkpoints and the points call.
class PlayerControl : public engine::Component {
 public:
  static PlayerControl* instance;

  Character* curChar = nullptr;  // the player's character body

  void awake() override;
  void onDestroy() override;

  // Puts the player back at the current map's spawn; `act` (may be empty) runs once the respawn
  // is complete.
  virtual void Respawn(std::function<void()> act);
};
