/*
 * Sends ad revenue and show counts to analytics and attribution. A paid impression is checked
 * against the remote fetch state, weighted twice for analytics, and passed unweighted to Adjust.
 * The immersive variant goes through the same path with fixed labels, while the show counts go
 * straight to analytics without that check.
 */
#include "game/ads/mediation/FirebaseEvent.h"

#include "engine/core/World.h"
#include "game/startup/RemoteConfigController.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/attribution/AdjustSdk.h"

namespace {

// Builds the parameter list for both analytics events, so they differ only in name and in the
// already weighted `value`. The currency is fixed, so callers must pass US dollars.
std::vector<sdk::Analytics::Parameter> impressionParameters(AdRevenueSourceAdjust platform,
                                                            const std::string& adsUnitName,
                                                            const std::string& adFormat,
                                                            double value,
                                                            const std::string& adNetwork) {
  return {
      {"ad_platform", std::string(AdRevenueSourceAdjustName(platform))},
      {"ad_unit_name", adsUnitName},
      {"ad_format", adFormat},
      {"value", value},
      {"currency", std::string("USD")},
      {"ad_source", adNetwork},
  };
}

void logCount(engine::World& world, const std::string& name) {
  if (auto* analytics = world.service<sdk::Analytics>()) analytics->logEvent(name);
}

}  // namespace

void FirebaseEvent::LogEventAdsImpresstion(engine::World& world, AdRevenueSourceAdjust platform,
                                           const std::string& adsUnitName,
                                           const std::string& /*adsPlacment*/,
                                           const std::string& adFormat, double adRev,
                                           const std::string& adNetwork) {
  // Without a remote configuration component nothing is fetching and both weights are 1.
  const RemoteConfigController* remote = RemoteConfigController::instance;
  // This return comes before both services are looked up, so an impression paid during a fetch is
  // dropped for analytics and Adjust alike; it is not queued for later.
  if (remote && remote->isFetching) return;
  // The weights scale the analytics value only. With adRev 0.002 and weights 3 and 1,
  // "ad_impression" carries 0.006, "super_impression_ads" carries 0.002, and Adjust gets 0.002.
  const int impressWeight = remote ? remote->value_impress_ads : 1;
  const int superWeight = remote ? remote->value_super_impression_ads : 1;
  if (auto* analytics = world.service<sdk::Analytics>()) {
    analytics->logEvent(
        "ad_impression",
        impressionParameters(platform, adsUnitName, adFormat,
                             static_cast<double>(impressWeight) * adRev, adNetwork));
    analytics->logEvent(nameSuperAdsimpression,
                        impressionParameters(platform, adsUnitName, adFormat,
                                             static_cast<double>(superWeight) * adRev, adNetwork));
  }
  if (auto* adjust = world.service<sdk::AdjustSdk>()) {
    sdk::AdjustAdRevenue record{std::string(AdRevenueSourceAdjustName(platform))};
    record.setRevenue(adRev, "USD");
    // The ad format is what Adjust receives as the placement; the unit name and the network go to
    // analytics only.
    record.setAdRevenuePlacement(adFormat);
    adjust->trackAdRevenue(record);
  }
}

void FirebaseEvent::LogEventAdsImpresstionImmersive(engine::World& world, double adRev) {
  // The unit name and the placement are empty, and the platform name also serves as the ad source.
  LogEventAdsImpresstion(world, AdRevenueSourceAdjust::tradplus_sdk, "", "", "immersive", adRev,
                         "tradplus_sdk");
}

void FirebaseEvent::LogFAADsCount(engine::World& world) {
  logCount(world, nameAdFA);
}
void FirebaseEvent::LogRwADsCount(engine::World& world) {
  logCount(world, nameAdReward);
}
void FirebaseEvent::LogRwFAADsCount(engine::World& world) {
  logCount(world, nameAdRewardFA);
}
