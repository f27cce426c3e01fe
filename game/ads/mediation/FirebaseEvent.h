#pragma once

#include <string>

#include "game/ads/mediation/AdRevenueSourceAdjust.h"

namespace engine {
class World;
}

// Ad revenue and show-count reporting shared by every mediation manager. Each paid impression
// goes twice to analytics ("ad_impression" and a separately weighted "super_impression_ads")
// and once to attribution; the weights are the remote values value_impress_ads and
// value_super_impression_ads. Reports go to the sdk::Analytics and sdk::AdjustSdk services of
// `world` (each skipped when the world has none). Main thread.
class FirebaseEvent {
 public:
  static inline const std::string nameSuperAdsimpression = "super_impression_ads";
  static inline const std::string nameAdReward = "show_rw_ads";
  static inline const std::string nameAdFA = "show_FA_ads";
  static inline const std::string nameAdRewardFA = "show_rwfa_ads";

  // One paid impression; adRev in US dollars; adsPlacment is accepted and not used. Nothing is
  // reported while the remote configuration reports a fetch in flight.
  static void LogEventAdsImpresstion(engine::World& world, AdRevenueSourceAdjust platform,
                                     const std::string& adsUnitName, const std::string& adsPlacment,
                                     const std::string& adFormat, double adRev,
                                     const std::string& adNetwork);
  // An in-scene impression (US dollars), reported as platform tradplus_sdk, format "immersive".
  static void LogEventAdsImpresstionImmersive(engine::World& world, double adRev);
  // Parameterless show counts: interstitial, rewarded, interstitial in place of a rewarded ad.
  // Logged whatever the fetch state.
  static void LogFAADsCount(engine::World& world);
  static void LogRwADsCount(engine::World& world);
  static void LogRwFAADsCount(engine::World& world);
};
