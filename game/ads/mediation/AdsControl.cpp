#include "game/ads/mediation/AdsControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ads/mediation/AdmobAutoFloorManager.h"
#include "game/ads/mediation/AdmobBanner.h"
#include "game/ads/mediation/AdmobVsMaxMediationManager.h"
#include "game/ads/mediation/MaxMediation.h"
#include "game/ads/mediation/MediationConfigChoice.h"
#include "game/ads/mediation/NativeAdmobManager.h"
#include "game/startup/RemoteConfigController.h"
#include "sdk/ads/MaxSdk.h"

AdsControl* AdsControl::Instance = nullptr;

void AdsControl::awake() {
  Instance = this;
  world().dontDestroyOnLoad(gameObject());
  ConnectRemoteConfig();
}

void AdsControl::onDestroy() {
  // When a newer component has taken over Instance, destroying the older one must leave the
  // pointer and the remote hooks alone, since they now serve the newer one.
  if (Instance != this) return;
  Instance = nullptr;
  if (RemoteConfigController* remote = RemoteConfigController::instance) {
    remote->adsCheckOnPause = nullptr;
    remote->adsReInitAllData = nullptr;
  }
}

// The remote configuration reaches the controller through these calls; they go through
// Instance so that they never outlive it.
void AdsControl::ConnectRemoteConfig() {
  // The remote controller may not exist yet when awake runs, so Init() connects again; assigning
  // the same hooks twice is harmless.
  RemoteConfigController* remote = RemoteConfigController::instance;
  if (!remote) return;
  remote->adsCheckOnPause = [] {
    if (Instance) Instance->CheckOnPause();
  };
  remote->adsReInitAllData = [](const std::string& data) {
    if (Instance) Instance->ReInitAllData(data);
  };
}

void AdsControl::update() {
  if (!isGetReward) return;
  // The flag and rwAction are both cleared before the action runs, so an action that asks for
  // another rewarded ad can store its successor without having it wiped here.
  isGetReward = false;
  if (rwAction) {
    auto action = std::move(rwAction);
    rwAction = nullptr;
    action();
  }
}

// ---- configuration ---------------------------------------------------------------------------

void AdsControl::Init() {
  ConnectRemoteConfig();
  const RemoteConfigController* remote = RemoteConfigController::instance;
  Init(remote ? remote->my_mediation : std::string());
}

void AdsControl::Init(const std::string& data) {
  // isInit is also set when no configuration could be chosen, so a second Init does nothing even
  // then; new data has to come in through ReInitAllData.
  if (isInit) return;
  ReadConfiguration(data);
  StartManagers(false);
  // Without a configuration StartManagers has started nothing, so the app-open step is declared
  // finished here.
  if (!dataAdsMediationConfig) isLoadOpenAdsDone = true;
}

void AdsControl::ReInitAllData(const std::string& data) {
  ReadConfiguration(data);
  // Passing false takes the managers' Init path; in mode 0 that stores the new ids and lists but
  // does not start MAX a second time.
  StartManagers(false);
}

void AdsControl::ReadConfiguration(const std::string& data) {
  if (const RemoteConfigController* remote = RemoteConfigController::instance) {
    banner_collab = remote->banner_collab;
    banner_type = remote->banner_type;
  }
  if (nativeAdmobManager) nativeAdmobManager->InitNativeData();
  engine::Store* store = world().service<engine::Store>();
  // With no store service the fallback member is used, so a text kept there lasts only as long as
  // this component.
  dataAdsMediationConfig =
      ChooseMediationConfig(data, store ? *store : fallbackStore_, nameDefaultData, defaultData);
  isInit = true;
}

void AdsControl::StartManagers(bool reinit) {
  if (!dataAdsMediationConfig) return;
  const DataAdsMediationConfig& c = *dataAdsMediationConfig;
  // Comes before the mode is looked at, so the AdMob banner gets its id in mode 2 as well, where
  // ShowBanner can route to it.
  if (admobBanner) admobBanner->Init(c.idBNAdmob);
  if (c.typeMediation == 1) {
    if (maxMediation) {
      if (reinit)
        maxMediation->ReInit(c.maxSDKKey, c.idFA, c.idRW, c.idBN, c.idOpenAds);
      else
        maxMediation->Init(c.maxSDKKey, c.idFA, c.idRW, c.idBN, c.idOpenAds);
    }
    if (admobAutoFloorManager) {
      if (reinit)
        admobAutoFloorManager->ReInit(c.dataAdmobAutoFloorFA, c.dataAdmobAutoFloorRW,
                                      c.dataAdmobAutoFloorBN, c.timeDelayLoad, c.timeDelayReload);
      else
        admobAutoFloorManager->Init(c.dataAdmobAutoFloorFA, c.dataAdmobAutoFloorRW,
                                    c.dataAdmobAutoFloorBN, c.timeDelayLoad, c.timeDelayReload);
    }
  } else if (c.typeMediation == 0 && admobVsMaxMediationManager) {
    AdmobVsMaxMediationManager& m = *admobVsMaxMediationManager;
    if (reinit)
      m.ReInit(c.maxSDKKey, c.idFA, c.idRW, c.idBN, c.idOpenAds, c.idOpenAdsAdmob, c.typeOpenAds,
               c.listIDAddValueFA, c.listIDAddValueRW, c.listIDAddValueBN, c.valueAdd,
               c.benchmarkFA, c.benchmarkRW);
    else
      m.Init(c.maxSDKKey, c.idFA, c.idRW, c.idBN, c.idOpenAds, c.idOpenAdsAdmob, c.typeOpenAds,
             c.listIDAddValueFA, c.listIDAddValueRW, c.listIDAddValueBN, c.valueAdd, c.benchmarkFA,
             c.benchmarkRW);
  } else if (c.typeMediation != 0 && c.typeMediation != unknownModeNoted_) {
    // Said once per mode: a document that stops the ads must not pass unnoticed.
    unknownModeNoted_ = c.typeMediation;
    // Only the last such mode is remembered: 2, 2, 3, 2 warns three times, at the first 2, at the
    // 3 and at the final 2. Mode 0 without its manager does not reach this warning.
    world().log().warning("Mediation mode " + std::to_string(c.typeMediation) +
                          (c.typeMediation == 2 ? " starts no advertising network"
                                                : " is unknown: no advertising network started"));
  }
}

void AdsControl::ReInitMediation() {
  if (!isInit) {
    const RemoteConfigController* remote = RemoteConfigController::instance;
    ReadConfiguration(remote ? remote->my_mediation : std::string());
  }
  StartManagers(true);
}

void AdsControl::CheckOnPause() {
  if (!isInit) {
    ReInitMediation();
    return;
  }
  if (!dataAdsMediationConfig) return;
  if (dataAdsMediationConfig->typeMediation == 1) {
    // AdMob auto floor is re-initialised only after MAX reports true; a missing MAX manager counts
    // as true so that it cannot hold AdMob back.
    bool maxUp = maxMediation ? maxMediation->ReInit(false) : true;
    if (maxUp && admobAutoFloorManager) admobAutoFloorManager->ReInit(false);
  } else if (dataAdsMediationConfig->typeMediation == 0 && admobVsMaxMediationManager) {
    admobVsMaxMediationManager->ReInit(false);
  }
}

// ---- interstitials ---------------------------------------------------------------------------

bool AdsControl::CheckFA() {
  if (!isInit || !dataAdsMediationConfig) return false;
  if (dataAdsMediationConfig->typeMediation == 0)
    return admobVsMaxMediationManager && admobVsMaxMediationManager->GetFA();
  if (dataAdsMediationConfig->typeMediation != 1) return false;
  // A GetFA result of -1 from MAX means no interstitial. The order of the two questions does not
  // matter here, because only a yes or no is returned.
  if (maxMediation && maxMediation->GetFA() != -1) return true;
  return admobAutoFloorManager && admobAutoFloorManager->GetFA();
}

void AdsControl::ShowFAAds() {
  // Drops an action left from an earlier request, so that the close of this ad cannot run it.
  faAction = nullptr;
  if (!isInit || !dataAdsMediationConfig || !CheckFA()) return;
  ShowInterstitial();
}

void AdsControl::ShowFAAds(std::function<void()> a) {
  faAction = std::move(a);
  if (!isInit || !dataAdsMediationConfig) {
    CallActionFA();
    return;
  }
  if (!CheckFA()) return;
  ShowInterstitial();
}

void AdsControl::ShowInterstitial() {
  const int mode = dataAdsMediationConfig->typeMediation;
  // Must be read before a manager is asked, because the show itself may change isShowingAds.
  const bool wasShowing = isShowingAds;
  if (mode == 1) {
    SetActiveBlockShowFAAds(true);
    // Here the order does matter: when both networks are ready in mode 1, the AdMob auto-floor ad
    // is shown and MAX is the fallback.
    if (admobAutoFloorManager && admobAutoFloorManager->GetFA())
      admobAutoFloorManager->ShowFAAd();
    else if (maxMediation)
      maxMediation->ShowForceAds();
  } else if (mode == 0 && admobVsMaxMediationManager && admobVsMaxMediationManager->GetFA()) {
    SetActiveBlockShowFAAds(true);
    admobVsMaxMediationManager->ShowForceAds();
  } else {
    return;
  }
  LowerOverlayIfNothingShown(wasShowing);
}

// A manager may refuse a show it was asked for (another ad is on screen, or the ad went away
// since the readiness check); then no close or failure will ever lower the overlay.
void AdsControl::LowerOverlayIfNothingShown(bool wasShowing) {
  // If an ad was already up, isShowingAds says nothing about the new request, so the overlay is
  // lowered. If none was up, it stays raised only when the flag has turned true during the call.
  if (wasShowing || !isShowingAds) SetActiveBlockShowFAAds(false);
}

// ---- rewarded --------------------------------------------------------------------------------

bool AdsControl::CheckRW() {
  if (!isInit || !dataAdsMediationConfig) return false;
  // In mode 0 an interstitial alone is enough for a yes, since ShowRewarded may use one in place
  // of a rewarded ad.
  if (dataAdsMediationConfig->typeMediation == 0)
    return admobVsMaxMediationManager &&
           (admobVsMaxMediationManager->CheckRewardReady() || admobVsMaxMediationManager->GetFA());
  if (dataAdsMediationConfig->typeMediation != 1) return false;
  if (admobAutoFloorManager && admobAutoFloorManager->GetRW()) return true;
  return maxMediation && maxMediation->GetRW() != -1;
}

void AdsControl::ShowReward() {
  // The null action replaces any pending one, so a reward earned from this ad only resets
  // isGetReward in update.
  ShowReward(nullptr);
}

void AdsControl::ShowReward(std::function<void()> a) {
  // There is one slot: a new request replaces an action still waiting for its reward.
  rwAction = std::move(a);
  if (!isInit || !dataAdsMediationConfig || !CheckRW()) return;
  const int mode = dataAdsMediationConfig->typeMediation;
  const bool wasShowing = isShowingAds;
  if (mode == 1) {
    SetActiveBlockShowFAAds(true);
    if (admobAutoFloorManager && admobAutoFloorManager->GetRW())
      admobAutoFloorManager->ShowAdRW();
    else if (maxMediation)
      maxMediation->ShowRewarded();
  } else if (mode == 0 && admobVsMaxMediationManager) {
    SetActiveBlockShowFAAds(true);
    // Something was ready, so the manager shows it (an interstitial standing in for the
    // rewarded ad does not mark itself as on screen): its close or failure lowers the overlay.
    admobVsMaxMediationManager->ShowRewarded();
    return;
  } else {
    return;
  }
  LowerOverlayIfNothingShown(wasShowing);
}

// ---- banner and app-open ---------------------------------------------------------------------

void AdsControl::ShowBanner() {
  if (!isInit || !dataAdsMediationConfig) return;
  const int mode = dataAdsMediationConfig->typeMediation;
  // Mode 0 leaves the choice of network to its manager; in modes 1 and 2 it is made below, where
  // banner_type 0 means MAX and any other value AdMob.
  if (mode == 0) {
    if (admobVsMaxMediationManager) admobVsMaxMediationManager->ShowBanner();
    return;
  }
  if (mode != 1 && mode != 2) return;
  if (banner_type != 0) {
    if (admobBanner) admobBanner->ShowAdmobBanner();
  } else if (maxMediation) {
    maxMediation->ShowBanner();
  }
}

void AdsControl::HiddenBanner() {
  if (!isInit || !dataAdsMediationConfig) return;
  const int mode = dataAdsMediationConfig->typeMediation;
  if (mode == 0) {
    if (admobVsMaxMediationManager) admobVsMaxMediationManager->HiddenBanner();
    return;
  }
  if (mode != 1 && mode != 2) return;
  // This routing has to stay the same as in ShowBanner, or the hide would go to a manager that did
  // not show the banner.
  if (banner_type != 0) {
    if (admobBanner) admobBanner->HiddenAdmobBanner();
  } else if (maxMediation) {
    maxMediation->HiddenBanner();
  }
}

void AdsControl::ShowBannerFirstGame() {
  startRoutine(CallBanner());
}

// Checks isCanShowBanner once a frame, without a wait if it is already true. ShowBanner is then
// called a single time, so if the configuration is still absent at that moment nothing appears and
// the routine ends.
engine::Routine AdsControl::CallBanner() {
  while (!isCanShowBanner) co_await engine::nextFrame();
  ShowBanner();
}

void AdsControl::ShowOpenAds() {
  if (!isInit || !dataAdsMediationConfig) return;
  const int mode = dataAdsMediationConfig->typeMediation;
  // Readiness is not checked here; the managers' ShowOpenAdIfReady does that, and the overlay is
  // not raised for app-open ads.
  if (mode == 0 && admobVsMaxMediationManager) admobVsMaxMediationManager->ShowOpenAdIfReady();
  if ((mode == 1 || mode == 2) && maxMediation) maxMediation->ShowOpenAdIfReady();
}

bool AdsControl::FullScreenAdOnScreen() const {
  return isShowingAds ||
         (admobVsMaxMediationManager && admobVsMaxMediationManager->UnflaggedAdOnScreen());
}

// ---- shared helpers --------------------------------------------------------------------------

void AdsControl::SetActiveBlockShowFAAds(bool v) {
  if (objBlockShowAds && objBlockShowAds->activeSelf() != v) objBlockShowAds->setActive(v);
}

void AdsControl::CallActionFA() {
  if (!faAction) return;
  // Emptying the slot before the call makes a second close or failure report harmless and lets the
  // action itself request another interstitial with a new action.
  auto action = std::move(faAction);
  faAction = nullptr;
  action();
}

void AdsControl::ManagerExistingPrivacySettings() {
  sdk::MaxSdk* max = world().service<sdk::MaxSdk>();
  if (!max) return;
  // Users outside GDPR geography are not shown the form, and nothing here waits for its outcome.
  if (max->sdkConfiguration().consentFlowUserGeography == sdk::ConsentFlowUserGeography::Gdpr)
    max->cmpService().showCmpForExistingUser(
        [](const std::optional<sdk::ConsentService::CmpError>&) {});
}
