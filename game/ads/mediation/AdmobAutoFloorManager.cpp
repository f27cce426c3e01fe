/*
 * Loads and shows AdMob interstitial and rewarded ads, trying the units of each format one after
 * another until one fills. Init stores the unit lists and starts the SDK; its answer sets isInit
 * and starts both waterfalls. A failed load moves that format's index on and schedules the next
 * try, while a closed or failed show starts a new load. The two formats keep separate indexes and
 * loading flags, but share AdsControl's isShowingAds, so one full screen ad is shown at a time.
 */
#include "game/ads/mediation/AdmobAutoFloorManager.h"

#include "engine/core/World.h"
#include "game/ads/mediation/AdmobBanner.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/mediation/FirebaseEvent.h"
#include "sdk/ads/AdmobSdk.h"

namespace {

// Puts the lowest value first; stepId relies on this order when it walks the list from its end.
void sortList(std::optional<DataAdmobAutoFloor>& data) {
  if (data && !data->listManualID.empty()) StructID::Sort(data->listManualID);
}

// The unit of waterfall step `i`, or nullopt once the waterfall is exhausted.
std::optional<std::string> stepId(const DataAdmobAutoFloor& data, int i) {
  const int n = static_cast<int>(data.listManualID.size());
  if (i >= n + 2) return std::nullopt;
  if (i < n) return data.listManualID[static_cast<std::size_t>(n - 1 - i)].id;
  return i == n ? data.idHi : data.idMe;
}

// True ends the waterfall without scheduling a retry, because a round made only of empty ids would
// otherwise repeat forever.
bool nothingToLoad(const std::optional<DataAdmobAutoFloor>& data) {
  return !data || (data->listManualID.empty() && data->idHi.empty() && data->idMe.empty());
}

}  // namespace

sdk::AdmobSdk* AdmobAutoFloorManager::sdk() const {
  return world().service<sdk::AdmobSdk>();
}

void AdmobAutoFloorManager::Init(const std::optional<DataAdmobAutoFloor>& dataFA,
                                 const std::optional<DataAdmobAutoFloor>& dataRW,
                                 const std::optional<DataAdmobAutoFloor>& /*dataBN*/, float time,
                                 float reload) {
  // The lists are copied, so sorting leaves the caller's data as it was. When the SDK is already
  // up, InitAdmob returns at once and the new lists serve from the next load on. The indexes are
  // not reset; one beyond a shorter new list simply counts as an exhausted round.
  listManualIDFA = dataFA;
  delayTime = time;
  delayReload = reload;
  sortList(listManualIDFA);
  listManualIDRW = dataRW;
  sortList(listManualIDRW);
  InitAdmob();
}

void AdmobAutoFloorManager::ReInit(const std::optional<DataAdmobAutoFloor>& dataFA,
                                   const std::optional<DataAdmobAutoFloor>& dataRW,
                                   const std::optional<DataAdmobAutoFloor>& dataBN, float time,
                                   float reload) {
  Init(dataFA, dataRW, dataBN, time, reload);
}

// Without force this acts only when initialization is neither running nor done, for example after
// it failed. The work goes through AdsControl rather than straight to InitAdmob.
void AdmobAutoFloorManager::ReInit(bool isForce) {
  if ((isForce || (!initAdmob && !isInit)) && AdsControl::Instance)
    AdsControl::Instance->ReInitMediation();
}

void AdmobAutoFloorManager::InitAdmob() {
  if (initAdmob || isInit) return;
  sdk::AdmobSdk* admob = sdk();
  if (!admob) {
    world().log().error("AdMob SDK is not available");
    return;
  }
  // Set before the call, so that an answer arriving inside initialize() can clear it for good.
  initAdmob = true;
  // The SDK may answer after this component is gone. The weak pointer has then expired, and the
  // callback leaves before it touches `this`.
  std::weak_ptr<bool> alive = alive_;
  admob->initialize([this, alive](const sdk::AdmobInitializationStatus* status) {
    if (alive.expired()) return;
    if (status) {
      // Must come before the loads, which return without doing anything while isInit is false.
      isInit = true;
      CallLoadFA();
      CallLoadRW();
      AdsControl* control = AdsControl::Instance;
      // The banner waits for the SDK too. Showing it is permitted even when no banner component is
      // attached.
      if (control && control->banner_type == 1) {
        if (control->admobBanner) control->admobBanner->LoadBannerAdMob();
        control->isCanShowBanner = true;
      }
    } else {
      initNotice_.failed(world().log());
    }
    // Cleared on failure as well; with isInit still false, a later InitAdmob can then try again.
    initAdmob = false;
  });
  // The flag is read when the timer fires, not now, so an initialization answered by then is seen
  // as finished.
  invokeRealtime("AdmobInitSilent", InitNotice::kSilentSeconds,
                 [this] { initNotice_.checkSilent(world().log(), initAdmob); });
}

bool AdmobAutoFloorManager::GetFA() {
  return isInit && interstitialAd && interstitialAd->canShowAd();
}

bool AdmobAutoFloorManager::GetRW() {
  return isInit && _rewardedAd && _rewardedAd->canShowAd();
}

// ---- waterfalls ------------------------------------------------------------------------------

void AdmobAutoFloorManager::CallLoadFA() {
  // Requests the unit of the current step. Past the last step it goes back to step 0 and waits
  // delayReload before a new round; single failures wait only delayTime.
  if (nothingToLoad(listManualIDFA)) return;
  auto id = stepId(*listManualIDFA, indexInList);
  if (!id) {
    indexInList = 0;
    invoke("CallLoadFA", delayReload, [this] { CallLoadFA(); });
    return;
  }
  LoadInterstitialAdAdmob(*id);
}

void AdmobAutoFloorManager::CallLoadRW() {
  if (nothingToLoad(listManualIDRW)) return;
  auto id = stepId(*listManualIDRW, indexInListRW);
  if (!id) {
    indexInListRW = 0;
    invoke("CallLoadRW", delayReload, [this] { CallLoadRW(); });
    return;
  }
  LoadRewardedAd(*id);
}

void AdmobAutoFloorManager::LoadInterstitialAdAdmob(const std::string& id) {
  sdk::AdmobSdk* admob = sdk();
  // A call during a running load is dropped, not queued; the running load's own callback carries
  // the waterfall on.
  if (!isInit || isLoadingFAAdmob || !admob) return;
  isLoadingFAAdmob = true;
  // The old ad is given up before the new one is requested, so GetFA answers false until a load
  // succeeds.
  if (interstitialAd) {
    interstitialAd->destroy();
    interstitialAd.reset();
  }
  std::weak_ptr<bool> alive = alive_;
  admob->loadInterstitialAd(
      id, sdk::AdmobRequest{},
      [this, alive](std::shared_ptr<sdk::AdmobInterstitialAd> ad,
                    std::optional<sdk::AdmobAdError> error) {
        if (alive.expired()) return;
        // Cleared on both outcomes, or the retry scheduled below would be turned away by the check
        // above.
        isLoadingFAAdmob = false;
        if (!ad || error) {
          world().log().error("interstitial ad failed to load an ad with error : " +
                              (error ? error->toString() : std::string("null")));
          indexInList += 1;
          invoke("CallLoadFA", delayTime, [this] { CallLoadFA(); });
          return;
        }
        world().log().info("Interstitial ad loaded with response : " +
                           ad->getResponseInfo().toString());
        interstitialAd = ad;
        RegisterInterstitialEvents(*ad);
        // The next load, after this ad has been shown, starts again at the unit with the highest
        // value.
        indexInList = 0;
      });
}

// Works as LoadInterstitialAdAdmob does, with its own flag and index, so failures of one format do
// not move the other's waterfall.
void AdmobAutoFloorManager::LoadRewardedAd(const std::string& id) {
  sdk::AdmobSdk* admob = sdk();
  if (!isInit || isLoadingRWAdmob || !admob) return;
  isLoadingRWAdmob = true;
  if (_rewardedAd) {
    _rewardedAd->destroy();
    _rewardedAd.reset();
  }
  world().log().info("Loading the rewarded ad.");
  std::weak_ptr<bool> alive = alive_;
  admob->loadRewardedAd(id, sdk::AdmobRequest{},
                        [this, alive](std::shared_ptr<sdk::AdmobRewardedAd> ad,
                                      std::optional<sdk::AdmobAdError> error) {
                          if (alive.expired()) return;
                          isLoadingRWAdmob = false;
                          if (!ad || error) {
                            world().log().error("Rewarded ad failed to load an ad with error : " +
                                                (error ? error->toString() : std::string("null")));
                            indexInListRW += 1;
                            invoke("CallLoadRW", delayTime, [this] { CallLoadRW(); });
                            return;
                          }
                          world().log().info("Rewarded ad loaded with response : " +
                                             ad->getResponseInfo().toString());
                          _rewardedAd = ad;
                          RegisterRewardedEvents(*ad);
                          indexInListRW = 0;
                        });
}

// ---- ad events -------------------------------------------------------------------------------

void AdmobAutoFloorManager::RegisterInterstitialEvents(sdk::AdmobInterstitialAd& ad) {
  std::weak_ptr<bool> alive = alive_;
  // Wraps a handler of any argument list so that it does nothing once this component is destroyed;
  // the ad is shared and its events could come later than that.
  auto guard = [alive](auto fn) {
    return [alive, fn](const auto&... args) {
      if (!alive.expired()) fn(args...);
    };
  };
  // AdMob gives the value in millionths of the currency unit: 2500 is reported as 0.0025.
  ad.onAdPaid.subscribe(guard([this](const sdk::AdmobAdValue& value) {
    FirebaseEvent::LogEventAdsImpresstion(world(), AdRevenueSourceAdjust::admob_sdk, "", "",
                                          "interstitial",
                                          static_cast<double>(value.value) / 1000000.0, "");
  }));
  ad.onAdImpressionRecorded.subscribe(
      guard([this] { world().log().info("Interstitial ad recorded an impression."); }));
  ad.onAdClicked.subscribe(guard([this] { world().log().info("Interstitial ad was clicked."); }));
  ad.onAdFullScreenContentOpened.subscribe(
      guard([this] { world().log().info("Interstitial ad full screen content opened."); }));
  // isShowingAds is cleared before CallActionFA, so an action that shows another ad is not refused
  // by ShowFAAd. The reload does not depend on AdsControl being there.
  ad.onAdFullScreenContentClosed.subscribe(guard([this] {
    world().log().info("Interstitial ad full screen content closed.");
    AdsControl* control = AdsControl::Instance;
    if (control) control->isShowingAds = false;
    CallLoadFA();
    if (control) {
      control->SetActiveBlockShowFAAds(false);
      control->CallActionFA();
    }
  }));
  // Takes the same steps as a close, so the action waiting behind the ad still runs when the ad
  // could not be shown.
  ad.onAdFullScreenContentFailed.subscribe(guard([this](const sdk::AdmobAdError& error) {
    world().log().error("Interstitial ad failed to open full screen content with error : " +
                        error.toString());
    AdsControl* control = AdsControl::Instance;
    if (control) control->isShowingAds = false;
    CallLoadFA();
    if (control) {
      control->SetActiveBlockShowFAAds(false);
      control->CallActionFA();
    }
  }));
}

void AdmobAutoFloorManager::RegisterRewardedEvents(sdk::AdmobRewardedAd& ad) {
  std::weak_ptr<bool> alive = alive_;
  auto guard = [alive](auto fn) {
    return [alive, fn](const auto&... args) {
      if (!alive.expired()) fn(args...);
    };
  };
  ad.onAdPaid.subscribe(guard([this](const sdk::AdmobAdValue& value) {
    FirebaseEvent::LogEventAdsImpresstion(world(), AdRevenueSourceAdjust::admob_sdk, "", "",
                                          "rewarded", static_cast<double>(value.value) / 1000000.0,
                                          "");
  }));
  ad.onAdImpressionRecorded.subscribe(
      guard([this] { world().log().info("Rewarded ad recorded an impression."); }));
  ad.onAdClicked.subscribe(guard([this] { world().log().info("Rewarded ad was clicked."); }));
  ad.onAdFullScreenContentOpened.subscribe(
      guard([this] { world().log().info("Rewarded ad full screen content opened."); }));
  // Unlike the interstitial, no action is called here; an earned reward is passed on through
  // isGetReward, set in ShowAdRW.
  ad.onAdFullScreenContentClosed.subscribe(guard([this] {
    world().log().info("Rewarded ad full screen content closed.");
    AdsControl* control = AdsControl::Instance;
    if (control) control->isShowingAds = false;
    CallLoadRW();
    if (control) control->SetActiveBlockShowFAAds(false);
  }));
  ad.onAdFullScreenContentFailed.subscribe(guard([this](const sdk::AdmobAdError& error) {
    world().log().error("Rewarded ad failed to open full screen content with error : " +
                        error.toString());
    AdsControl* control = AdsControl::Instance;
    if (control) control->isShowingAds = false;
    CallLoadRW();
    if (control) control->SetActiveBlockShowFAAds(false);
  }));
}

// ---- shows -----------------------------------------------------------------------------------

void AdmobAutoFloorManager::ShowFAAd() {
  AdsControl* control = AdsControl::Instance;
  if (control && control->isShowingAds) return;
  if (!interstitialAd || !interstitialAd->canShowAd()) {
    world().log().error("Interstitial ad is not ready yet.");
    return;
  }
  world().log().info("Showing interstitial ad.");
  // Set before show(), so that a failure event raised inside that call clears it and it stays
  // cleared. Set afterwards, it could remain true and block later shows.
  if (control) control->isShowingAds = true;
  interstitialAd->show();
  FirebaseEvent::LogFAADsCount(world());
}

void AdmobAutoFloorManager::ShowAdRW() {
  AdsControl* control = AdsControl::Instance;
  if (control && control->isShowingAds) return;
  if (!_rewardedAd || !_rewardedAd->canShowAd()) {
    world().log().error("RW ad is not ready yet.");
    return;
  }
  if (control) control->isShowingAds = true;
  // Only marks the reward as earned. The callback captures nothing and looks AdsControl up when it
  // runs, so it needs no check that this component is still alive.
  _rewardedAd->show([](const sdk::AdmobReward&) {
    if (AdsControl::Instance) AdsControl::Instance->isGetReward = true;
  });
  FirebaseEvent::LogRwADsCount(world());
}
