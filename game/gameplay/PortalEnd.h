#pragma once

#include "engine/physics/CharacterTrigger.h"

// The finish of a map. The player reaching it earns the map's cups at once and is offered the
// first locked map (after the rating prompt, when its rule says so); a climber reaching it is
// sent back to its own spawn to race again.
class PortalEnd : public engine::CharacterTrigger {
 public:
  void onCharacterEnter(engine::CharacterBody& c) override;
};
