#pragma once

#include "engine/core/Component.h"

// A climber's brain.
//
// Still to come with the climbers: the AI behaviour base of the character package, path
// following, fleeing and climbing. This declares only what the level catalogue sets.
class AiSmartBehaviour : public engine::Component {
 public:
  int indexRace = 0;   // race-bar marker (1 for the first climber)
  int levelIndex = 0;  // index of the map the climber belongs to

  void InitRace(int index, int level) {
    indexRace = index;
    levelIndex = level;
  }
};
