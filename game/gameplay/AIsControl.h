#pragma once

#include <vector>

#include "engine/core/Component.h"

class AiSmartBehaviour;

// One map's group of climbers.
//
// Still to come with the climbers: climbing points, the end target, OnWave, OnEndWave and
// GetPosClimb. This declares only what the level catalogue reads.
class AIsControl : public engine::Component {
 public:
  std::vector<AiSmartBehaviour*> ais;  // their order fixes their race-bar markers
};
