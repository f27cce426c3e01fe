/*
 * Keeps one shared callback that looks up the advertisement manager each time it runs.
 */
#include "game/gameplay/PortalInterstitial_internal.h"

#include "game/ads/placements/AdsManager.h"

const std::function<void()>& PortalInterstitial() {
  static const std::function<void()> act = [] {
    if (AdsManager::instance)
      AdsManager::instance->ShowForceAds(AdsPos::interactPass, true, nullptr);
  };
  return act;
}
