/*
 * Pairs the placement's id with its object's name for event payloads.
 */
#include "sdk/gadsme/GadsmePlacement.h"

#include "engine/core/GameObject.h"

namespace sdk {

GadsmePlacementInfo GadsmePlacement::info() const {
  return {placementId, gameObject().name()};
}

}  // namespace sdk
