#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/mediation/DataAdmobAutoFloor.h"
#include "game/ads/mediation/RecordRead.h"
#include "game/ads/mediation/StructID.h"

namespace engine::json {
class ObjectReader;
}

// The mediation document (remote key "my_mediation"): mode, unit ids, floors and waterfalls.
// Keys are read without regard to case; unknown keys are ignored; a missing key keeps the
// default below (0, empty text, absent record, empty list).
class DataAdsMediationConfig {
 public:
  int typeMediation =
      0;  // 0 AdMob-versus-MAX, 1 MAX first with AdMob auto-floor, 2 routed, nothing started
  int typeOpenAds = 0;  // mode 0: 0 app-open from MAX, 1 from AdMob
  std::string maxSDKKey;
  std::string idOpenAds;
  std::string idFA;
  std::string idRW;
  std::string idBN;
  std::string idBNAdmob;
  std::string idOpenAdsAdmob;
  float timeDelayLoad = 0;    // seconds
  float timeDelayReload = 0;  // seconds
  float valueAdd = 0;         // dollars per thousand impressions
  std::optional<DataAdmobAutoFloor> dataAdmobAutoFloorFA;
  std::optional<DataAdmobAutoFloor> dataAdmobAutoFloorRW;
  std::optional<DataAdmobAutoFloor> dataAdmobAutoFloorBN;
  std::vector<StructID> listManualIDFA;
  std::vector<StructID> listManualIDRW;
  std::vector<StructID> listManualIDBN;
  std::vector<StructID> listIDAddValueFA;
  std::vector<StructID> listIDAddValueRW;
  std::vector<StructID> listIDAddValueBN;
  std::optional<StructID> benchmarkFA;
  std::optional<StructID> benchmarkRW;

  // Reads a document text. Record: `out` holds it. Null: the text is empty or the literal
  // null. Failed: malformed JSON, not an object, or a member of the wrong kind (integers
  // must be whole numbers, floats numbers, texts texts/numbers/booleans, records objects,
  // lists arrays of objects); `error` says which. `out` is untouched unless Record.
  static RecordRead Parse(std::string_view text, DataAdsMediationConfig& out,
                          std::string* error = nullptr);
  // Reads a record; a member of the wrong kind fails the reader with its path, as Parse fails.
  static DataAdsMediationConfig Read(engine::json::ObjectReader& object);
  // The record with its declared key names; absent records are null.
  nlohmann::json ToJson() const;
};
