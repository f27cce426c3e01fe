#include "game/gameplay/PlayerControl.h"

PlayerControl* PlayerControl::instance = nullptr;

void PlayerControl::awake() {
  instance = this;
}

void PlayerControl::onDestroy() {
  if (instance == this) instance = nullptr;
}

void PlayerControl::Respawn(std::function<void()> /*act*/) {
  // Filled in with the player's life cycle (the respawn routine of the character body).
}
