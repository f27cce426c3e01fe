#pragma once

#include <optional>
#include <string>

#include "game/ads/mediation/DataAdsMediationConfig.h"

namespace engine {
class Store;
}

// The key under which the last good mediation document is kept by default.
inline constexpr const char* kDefaultMediationStoreKey = "data_adsconfig_default";

// Chooses the mediation configuration in force, each time the ads controller initialises or
// re-initialises:
//   ChooseMediationConfig(remoteText   = RemoteConfigController's my_mediation (may be empty),
//                         store        = the persistent store,
//                         nameDefaultData = the controller's nameDefaultData
//                         ("data_adsconfig_default"), defaultData  = the controller's defaultData
//                         text)
// 1. remoteText empty: parse the stored copy, or defaultData when the store has no entry.
// 2. Otherwise parse remoteText; a record is used and remoteText is stored, exactly, under
//    nameDefaultData.
// 3. remoteText is the literal null: as step 1.
// 4. Any failed parse (malformed JSON, a value of the wrong kind) answers nullopt at once; the
//    stored copy is not tried after it and nothing is written.
// Main thread (it writes the store).
std::optional<DataAdsMediationConfig> ChooseMediationConfig(const std::string& remoteText,
                                                            engine::Store& store,
                                                            const std::string& nameDefaultData,
                                                            const std::string& defaultData);
