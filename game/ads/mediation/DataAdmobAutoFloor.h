#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/ads/mediation/StructID.h"

// One AdMob auto-floor waterfall: the floor units (tried from the highest value down once
// sorted), then idHi, then idMe.
class DataAdmobAutoFloor {
 public:
  std::vector<StructID> listManualID;  // absent in the document: empty
  std::string idHi;
  std::string idMe;

  // Reads the members without regard to key case; null entries of the list are skipped.
  // Throws mediation_detail::RecordReadError for a value of the wrong kind.
  static DataAdmobAutoFloor FromJson(const nlohmann::json& object);
  nlohmann::json ToJson() const;
};
