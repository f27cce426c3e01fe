#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

// A map's navigation mesh, in world coordinates, kept on the map's root for its climbers.
class MapNavMesh : public engine::Component {
 public:
  engine::NavMesh mesh;
};
