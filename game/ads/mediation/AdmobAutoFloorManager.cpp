#include "game/ads/mediation/AdmobAutoFloorManager.h"

#include "engine/core/World.h"
#include "game/ads/mediation/AdmobBanner.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/mediation/FirebaseEvent.h"
#include "game/ads/mediation/FullScreenEnd_internal.h"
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

// ---- interstitials and rewarded ads --------------------------------------------------------

struct AdmobAutoFloorManager::Format {
  using M = AdmobAutoFloorManager;
  // Interstitials hand over to AdsControl's follow-up action when they end.
  bool interstitial;
  const char* name;        // the ad's log lines: "<name> was clicked."...
  const char* loading;     // logged as a load starts, or null
  const char* loadFailed;  // logged before the error of a load
  const char* adFormat;    // the format of the impression events
  const char* loadName;    // the name the delayed loads are called by
  std::optional<DataAdmobAutoFloor> M::*waterfall;
  int M::*index;
  bool M::*loadingAd;
  void (M::*callLoad)();
  void (M::*load)(const std::string&);
};

const AdmobAutoFloorManager::Format AdmobAutoFloorManager::kInterstitial = {
    true,
    "Interstitial ad",
    nullptr,
    "interstitial ad failed to load an ad with error : ",
    "interstitial",
    "CallLoadFA",
    &AdmobAutoFloorManager::listManualIDFA,
    &AdmobAutoFloorManager::indexInList,
    &AdmobAutoFloorManager::isLoadingFAAdmob,
    &AdmobAutoFloorManager::CallLoadFA,
    &AdmobAutoFloorManager::LoadInterstitialAdAdmob,
};

const AdmobAutoFloorManager::Format AdmobAutoFloorManager::kRewarded = {
    false,
    "Rewarded ad",
    "Loading the rewarded ad.",
    "Rewarded ad failed to load an ad with error : ",
    "rewarded",
    "CallLoadRW",
    &AdmobAutoFloorManager::listManualIDRW,
    &AdmobAutoFloorManager::indexInListRW,
    &AdmobAutoFloorManager::isLoadingRWAdmob,
    &AdmobAutoFloorManager::CallLoadRW,
    &AdmobAutoFloorManager::LoadRewardedAd,
};

void AdmobAutoFloorManager::CallLoad(const Format& f) {
  const std::optional<DataAdmobAutoFloor>& waterfall = this->*f.waterfall;
  if (nothingToLoad(waterfall)) return;
  auto id = stepId(*waterfall, this->*f.index);
  if (!id) {
    this->*f.index = 0;
    const Format* fp = &f;
    invoke(f.loadName, delayReload, [this, fp] { (this->*fp->callLoad)(); });
    return;
  }
  (this->*f.load)(*id);
}

template <class Ad, class Load>
void AdmobAutoFloorManager::LoadAdmob(const Format& f, const std::string& id,
                                      std::shared_ptr<Ad>& slot, Load load) {
  sdk::AdmobSdk* admob = sdk();
  if (!isInit || this->*f.loadingAd || !admob) return;
  this->*f.loadingAd = true;
  if (slot) {
    slot->destroy();
    slot.reset();
  }
  if (f.loading) world().log().info(f.loading);
  std::weak_ptr<bool> alive = alive_;
  const Format* fp = &f;
  std::shared_ptr<Ad>* to = &slot;
  load(*admob, id,
       [this, alive, fp, to](std::shared_ptr<Ad> ad, std::optional<sdk::AdmobAdError> error) {
         if (alive.expired()) return;
         this->*fp->loadingAd = false;
         if (!ad || error) {
           world().log().error(fp->loadFailed + (error ? error->toString() : std::string("null")));
           this->*fp->index += 1;
           invoke(fp->loadName, delayTime, [this, fp] { (this->*fp->callLoad)(); });
           return;
         }
         world().log().info(std::string(fp->name) +
                            " loaded with response : " + ad->getResponseInfo().toString());
         *to = ad;
         RegisterFullScreenEvents(*ad, *fp);
         this->*fp->index = 0;
       });
}

template <class Ad>
void AdmobAutoFloorManager::RegisterFullScreenEvents(Ad& ad, const Format& f) {
  std::weak_ptr<bool> alive = alive_;
  auto guard = [alive](auto fn) {
    return [alive, fn](const auto&... args) {
      if (!alive.expired()) fn(args...);
    };
  };
  const Format* fp = &f;
  const std::string name = f.name;
  ad.onAdPaid.subscribe(guard([this, fp](const sdk::AdmobAdValue& value) {
    FirebaseEvent::LogEventAdsImpresstion(world(), AdRevenueSourceAdjust::admob_sdk, "", "",
                                          fp->adFormat,
                                          static_cast<double>(value.value) / 1000000.0, "");
  }));
  ad.onAdImpressionRecorded.subscribe(
      guard([this, name] { world().log().info(name + " recorded an impression."); }));
  ad.onAdClicked.subscribe(guard([this, name] { world().log().info(name + " was clicked."); }));
  ad.onAdFullScreenContentOpened.subscribe(
      guard([this, name] { world().log().info(name + " full screen content opened."); }));
  ad.onAdFullScreenContentClosed.subscribe(guard([this, fp, name] {
    world().log().info(name + " full screen content closed.");
    mediation_detail::endFullScreen(fp->interstitial, [this, fp] { (this->*fp->callLoad)(); });
  }));
  ad.onAdFullScreenContentFailed.subscribe(guard([this, fp, name](const sdk::AdmobAdError& error) {
    world().log().error(name +
                        " failed to open full screen content with error : " + error.toString());
    mediation_detail::endFullScreen(fp->interstitial, [this, fp] { (this->*fp->callLoad)(); });
  }));
}

// ---- waterfalls ------------------------------------------------------------------------------

void AdmobAutoFloorManager::CallLoadFA() {
  CallLoad(kInterstitial);
}

void AdmobAutoFloorManager::CallLoadRW() {
  CallLoad(kRewarded);
}

void AdmobAutoFloorManager::LoadInterstitialAdAdmob(const std::string& id) {
  LoadAdmob(kInterstitial, id, interstitialAd,
            [](sdk::AdmobSdk& admob, const std::string& unit, auto done) {
              admob.loadInterstitialAd(unit, sdk::AdmobRequest{}, std::move(done));
            });
}

void AdmobAutoFloorManager::LoadRewardedAd(const std::string& id) {
  LoadAdmob(kRewarded, id, _rewardedAd,
            [](sdk::AdmobSdk& admob, const std::string& unit, auto done) {
              admob.loadRewardedAd(unit, sdk::AdmobRequest{}, std::move(done));
            });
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
