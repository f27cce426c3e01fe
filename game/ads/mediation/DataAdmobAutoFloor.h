#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/ads/mediation/StructID.h"

namespace engine::json {
class ObjectReader;
}

// One AdMob auto-floor waterfall: the floor units (tried from the highest value down once
// sorted), then idHi, then idMe.
class DataAdmobAutoFloor {
 public:
  std::vector<StructID> listManualID;  // absent in the document: empty
  std::string idHi;
  std::string idMe;

  // Reads the members without regard to key case; null entries of the list are skipped. A value
  // of the wrong kind fails the reader with the member's path.
  static DataAdmobAutoFloor Read(engine::json::ObjectReader& object);
  nlohmann::json ToJson() const;
};
