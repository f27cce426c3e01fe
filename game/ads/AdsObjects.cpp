/*
 * Builds the two object trees of the ad layer and joins them by plain pointers. The four mediation
 * components go onto one object first, then AdsControl, which is handed pointers to them;
 * AdsManager on the second object is handed AdsControl in turn. The returned struct carries the
 * same pointers for the caller.
 */
#include "game/ads/AdsObjects.h"

#include "engine/core/World.h"
#include "game/ads/mediation/AdmobAutoFloorManager.h"
#include "game/ads/mediation/AdmobBanner.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/mediation/MaxMediation.h"
#include "game/ads/mediation/NativeAdmobManager.h"
#include "game/ads/placements/AdsManager.h"

AdsObjects CreateAdsObjects(engine::World& world, const std::string& defaultData) {
  AdsObjects o;
  engine::GameObject& mediation = world.createObject("AdsControl");
  o.maxMediation = &mediation.addComponent<MaxMediation>();
  o.admobAutoFloorManager = &mediation.addComponent<AdmobAutoFloorManager>();
  o.admobBanner = &mediation.addComponent<AdmobBanner>();
  o.nativeAdmobManager = &mediation.addComponent<NativeAdmobManager>();
  o.blockShowAds = &world.createObject("BlockShowAds", &mediation.transform());
  o.blockShowAds->setActive(false);
  o.control = &mediation.addComponent<AdsControl>();
  // These fields are filled after addComponent has returned, so code that runs inside that call
  // still sees them unset. The same holds for the AdsManager fields below.
  o.control->defaultData = defaultData;
  o.control->maxMediation = o.maxMediation;
  o.control->admobAutoFloorManager = o.admobAutoFloorManager;
  o.control->admobBanner = o.admobBanner;
  o.control->nativeAdmobManager = o.nativeAdmobManager;
  o.control->objBlockShowAds = o.blockShowAds;

  engine::GameObject& placements = world.createObject("AdsManager");
  o.blockAds = &world.createObject("BlockAds", &placements.transform());
  o.blockAds->setActive(false);
  o.noAdPanel = &world.createObject("NoAdPanel", &placements.transform());
  o.noAdPanel->setActive(false);
  o.manager = &placements.addComponent<AdsManager>();
  o.manager->adsControl = o.control;
  o.manager->BlockAds = o.blockAds;
  o.manager->noAdPanel = o.noAdPanel;
  return o;
}
