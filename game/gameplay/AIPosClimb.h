#pragma once

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

// A climbing point of a map (or its end): where a climber walks to, and the world height up to
// which a climber fleeing a wave climbs there.
class AIPosClimb : public engine::Component {
 public:
  float heightTarget = 0;                      // world y
  engine::Transform* posTargetMove = nullptr;  // the foot of the climb, or the end
};
