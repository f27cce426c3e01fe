#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

class AIPosClimb;
class AiSmartBehaviour;

// One map's group of climbers (the map's levelAis): points them at the end, and sends each to
// the nearest climbing point ahead of it when a wave is announced.
class AIsControl : public engine::Component {
 public:
  std::vector<AiSmartBehaviour*> ais;  // their order fixes their race-bar markers
  std::vector<AIPosClimb*> posClimbs;  // the map's climbing points
  AIPosClimb* end = nullptr;           // the racing target (the end portal)

  void start() override;

  // Every climber flees to GetPosClimb of its position.
  void OnWave();
  // Every climber races to the end again.
  void OnEndWave();
  // Nearest climbing point at or ahead of p (world x <= p.x; ties keep the earlier point);
  // `end` when there is none.
  AIPosClimb* GetPosClimb(glm::vec3 p) const;
};
