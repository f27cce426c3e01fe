/*
 * Runs start-up in a fixed order: remote values first, because the placement table is built from
 * dataAdsConfig, then the ads, then a bounded wait for the open ad. isLoadedDone is set on each
 * way out.
 */
#include "game/startup/InitRemoteOrlAds.h"

#include "engine/core/World.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/placements/AdsManager.h"
#include "game/startup/RemoteConfigController.h"

void InitRemoteOrlAds::start() {
  isInit = true;
  isInitRemote = false;
  isInitAds = false;
}

engine::Routine InitRemoteOrlAds::Init() {
  RemoteConfigController* rc = remoteConfigController;
  if (!rc || !adsControl || !adsManager) {
    // A scene without its services cannot start the ads; go on so the game still loads.
    world().log().error(
        "InitRemoteOrlAds: remote configuration, ads controller or placement facade missing");
    isLoadedDone = true;
    co_return;
  }
  // Both flags are awaited because the controller can set dependency while the fetch is still
  // running. Its own time limit sets both, so the wait ends even when no answer comes.
  rc->Init();
  while (!(rc->isInit && rc->dependency)) co_await engine::nextFrame();
  isInitRemote = true;
  world().log().info("2");

  adsControl->Init();
  adsManager->InitDataStructAds(rc->dataAdsConfig);
  isInitAds = true;

  if (rc->isShowFirstOA != 1) {
    isLoadedDone = true;
    co_return;
  }
  float timer = 0;
  float timeout = 10;
  while (!adsControl->isLoadOpenAdsDone && timer < timeout) {
    // Unscaled, because the facebook component can set the time scale to 0, which must not hold up
    // this limit.
    timer += static_cast<float>(world().time().unscaledDeltaTime);
    co_await engine::nextFrame();
  }
  isLoadedDone = true;
}
