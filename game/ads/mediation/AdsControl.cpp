#include "game/ads/mediation/AdsControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ads/mediation/AdmobAutoFloorManager.h"
#include "game/ads/mediation/AdmobBanner.h"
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
  if (isInit) return;
  ReadConfiguration(data);
  StartManagers(false);
  if (!dataAdsMediationConfig) isLoadOpenAdsDone = true;
}

void AdsControl::ReInitAllData(const std::string& data) {
  ReadConfiguration(data);
  StartManagers(false);
}

void AdsControl::ReadConfiguration(const std::string& data) {
  if (const RemoteConfigController* remote = RemoteConfigController::instance) {
    banner_collab = remote->banner_collab;
    banner_type = remote->banner_type;
  }
  if (nativeAdmobManager) nativeAdmobManager->InitNativeData();
  engine::Store* store = world().service<engine::Store>();
  dataAdsMediationConfig =
      ChooseMediationConfig(data, store ? *store : fallbackStore_, nameDefaultData, defaultData);
  isInit = true;
}

void AdsControl::StartManagers(bool reinit) {
  if (!dataAdsMediationConfig) return;
  const DataAdsMediationConfig& c = *dataAdsMediationConfig;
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
  } else if (c.typeMediation == 0 && !modeZeroNoted_) {
    modeZeroNoted_ = true;
    world().log().warning(
        "Mediation mode 0 (AdMob versus MAX) is not available: no advertising network started");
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
    bool maxUp = maxMediation ? maxMediation->ReInit(false) : true;
    if (maxUp && admobAutoFloorManager) admobAutoFloorManager->ReInit(false);
  }
}

// ---- interstitials ---------------------------------------------------------------------------

bool AdsControl::CheckFA() {
  if (!isInit || !dataAdsMediationConfig) return false;
  if (dataAdsMediationConfig->typeMediation != 1) return false;
  if (maxMediation && maxMediation->GetFA() != -1) return true;
  return admobAutoFloorManager && admobAutoFloorManager->GetFA();
}

void AdsControl::ShowFAAds() {
  faAction = nullptr;
  if (!isInit || !dataAdsMediationConfig || !CheckFA()) return;
  if (dataAdsMediationConfig->typeMediation != 1) return;
  const bool wasShowing = isShowingAds;
  SetActiveBlockShowFAAds(true);
  if (admobAutoFloorManager && admobAutoFloorManager->GetFA())
    admobAutoFloorManager->ShowFAAd();
  else if (maxMediation)
    maxMediation->ShowForceAds();
  LowerOverlayIfNothingShown(wasShowing);
}

void AdsControl::ShowFAAds(std::function<void()> a) {
  faAction = std::move(a);
  if (!isInit || !dataAdsMediationConfig) {
    CallActionFA();
    return;
  }
  if (!CheckFA()) return;
  if (dataAdsMediationConfig->typeMediation != 1) return;
  const bool wasShowing = isShowingAds;
  SetActiveBlockShowFAAds(true);
  if (admobAutoFloorManager && admobAutoFloorManager->GetFA())
    admobAutoFloorManager->ShowFAAd();
  else if (maxMediation)
    maxMediation->ShowForceAds();
  LowerOverlayIfNothingShown(wasShowing);
}

// A manager may refuse a show it was asked for (another ad is on screen, or the ad went away
// since the readiness check); then no close or failure will ever lower the overlay.
void AdsControl::LowerOverlayIfNothingShown(bool wasShowing) {
  if (wasShowing || !isShowingAds) SetActiveBlockShowFAAds(false);
}

// ---- rewarded --------------------------------------------------------------------------------

bool AdsControl::CheckRW() {
  if (!isInit || !dataAdsMediationConfig) return false;
  if (dataAdsMediationConfig->typeMediation != 1) return false;
  if (admobAutoFloorManager && admobAutoFloorManager->GetRW()) return true;
  return maxMediation && maxMediation->GetRW() != -1;
}

void AdsControl::ShowReward() {
  ShowReward(nullptr);
}

void AdsControl::ShowReward(std::function<void()> a) {
  rwAction = std::move(a);
  if (!isInit || !dataAdsMediationConfig || !CheckRW()) return;
  if (dataAdsMediationConfig->typeMediation != 1) return;
  const bool wasShowing = isShowingAds;
  SetActiveBlockShowFAAds(true);
  if (admobAutoFloorManager && admobAutoFloorManager->GetRW())
    admobAutoFloorManager->ShowAdRW();
  else if (maxMediation)
    maxMediation->ShowRewarded();
  LowerOverlayIfNothingShown(wasShowing);
}

// ---- banner and app-open ---------------------------------------------------------------------

void AdsControl::ShowBanner() {
  if (!isInit || !dataAdsMediationConfig) return;
  const int mode = dataAdsMediationConfig->typeMediation;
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
  if (mode != 1 && mode != 2) return;
  if (banner_type != 0) {
    if (admobBanner) admobBanner->HiddenAdmobBanner();
  } else if (maxMediation) {
    maxMediation->HiddenBanner();
  }
}

void AdsControl::ShowBannerFirstGame() {
  startRoutine(CallBanner());
}

engine::Routine AdsControl::CallBanner() {
  while (!isCanShowBanner) co_await engine::nextFrame();
  ShowBanner();
}

void AdsControl::ShowOpenAds() {
  if (!isInit || !dataAdsMediationConfig) return;
  const int mode = dataAdsMediationConfig->typeMediation;
  if ((mode == 1 || mode == 2) && maxMediation) maxMediation->ShowOpenAdIfReady();
}

// ---- shared helpers --------------------------------------------------------------------------

void AdsControl::SetActiveBlockShowFAAds(bool v) {
  if (objBlockShowAds && objBlockShowAds->activeSelf() != v) objBlockShowAds->setActive(v);
}

void AdsControl::CallActionFA() {
  if (!faAction) return;
  auto action = std::move(faAction);
  faAction = nullptr;
  action();
}

void AdsControl::ManagerExistingPrivacySettings() {
  sdk::MaxSdk* max = world().service<sdk::MaxSdk>();
  if (!max) return;
  if (max->sdkConfiguration().consentFlowUserGeography == sdk::ConsentFlowUserGeography::Gdpr)
    max->cmpService().showCmpForExistingUser(
        [](const std::optional<sdk::ConsentService::CmpError>&) {});
}
