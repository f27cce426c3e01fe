#pragma once

#include "engine/physics/CharacterTrigger.h"

// The way from a map to the next one: moves the player there when it is unlocked (an
// interstitial follows the arrival), otherwise opens the unlock screen.
class PortalNextLevel : public engine::CharacterTrigger {
 public:
  // The last entry moved the player, or found the next map locked with enough cups for it;
  // false when the cups did not suffice (leaving the portal then gives the collider back).
  bool isCan = false;

  void onCharacterEnter(engine::CharacterBody& c) override;
  void onCharacterExit(engine::CharacterBody& c) override;
};
