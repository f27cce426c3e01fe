#include "game/ads/mediation/DataAdmobAutoFloor.h"

#include "game/ads/mediation/RecordReader_internal.h"

DataAdmobAutoFloor DataAdmobAutoFloor::Read(engine::json::ObjectReader& object) {
  DataAdmobAutoFloor d;
  d.listManualID = mediation_detail::readStructIDs(object, "listManualID");
  d.idHi = mediation_detail::readText(object, "idHi");
  d.idMe = mediation_detail::readText(object, "idMe");
  return d;
}

nlohmann::json DataAdmobAutoFloor::ToJson() const {
  return {{"listManualID", mediation_detail::structIDsToJson(listManualID)},
          {"idHi", idHi},
          {"idMe", idMe}};
}
