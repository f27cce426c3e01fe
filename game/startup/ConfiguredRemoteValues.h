#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "engine/util/JsonFwd.h"

// The configured values of RemoteConfigController: what stays in force for every key the
// remote side does not supply. They ship as content:
//   <content>/remote/configured.json    key -> value, the documents written inline as JSON
//   <content>/levels/default_levels.json the level tuning list (dataLevelConfig)
struct ConfiguredRemoteValues {
  std::string my_mediation;
  std::string ads_config_native;
  std::int32_t banner_collab = 0;
  std::int32_t value_super_impression_ads = 1;
  std::int32_t value_impress_ads = 1;
  std::int32_t banner_type = 0;
  std::string dataAdsConfig;
  std::int32_t isShowOA = 0;
  std::int32_t isShowFirstOA = 0;
  std::int32_t firstSessionOA = 0;
  std::string dataLevelConfig = "[]";

  // Reads the configured document: texts stay as they are, objects and arrays become their
  // compact JSON text, integers must be whole numbers. A missing key keeps the default above;
  // an unknown key or a value of the wrong kind is an error naming the key. dataLevelConfig
  // is not taken from here.
  static std::optional<ConfiguredRemoteValues> FromJson(const nlohmann::json& doc,
                                                        std::string* error);
  // Reads both files under `contentDir`. An unreadable or broken configured.json is an error
  // naming the file. A missing level file leaves "[]"; one that is not a JSON array leaves "[]"
  // too and adds a line to `warnings`.
  static std::optional<ConfiguredRemoteValues> Load(const std::string& contentDir,
                                                    std::string* error,
                                                    std::vector<std::string>* warnings = nullptr);
};
