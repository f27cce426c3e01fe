#pragma once

#include "engine/physics/CharacterTrigger.h"

// The way back to the previous map; an interstitial follows the arrival. Ignored on the first
// map, which has no map before it.
class PortalPreviousLevel : public engine::CharacterTrigger {
 public:
  void onCharacterEnter(engine::CharacterBody& c) override;
};
