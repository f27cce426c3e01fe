#include "game/ads/placements/AdsManager.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/startup/RemoteConfigController.h"

AdsManager* AdsManager::instance = nullptr;

void AdsManager::awake() {
  instance = this;
  world().dontDestroyOnLoad(gameObject());
}

void AdsManager::onDestroy() {
  // Only the registered object clears the pointer, so destroying an older one leaves a newer
  // instance reachable.
  if (instance == this) instance = nullptr;
}

AdsControl* AdsManager::control() const {
  return adsControl ? adsControl : AdsControl::Instance;
}

void AdsManager::LogEventAds(AdsPos pos) {
  if (FirebaseAnalyticsControl::Instance) FirebaseAnalyticsControl::Instance->LogEventAds(pos);
}

void AdsManager::SetBlockAds(bool active) {
  if (BlockAds && BlockAds->activeSelf() != active) BlockAds->setActive(active);
}

void AdsManager::InitDataStructAds(const std::string& value) {
  StructAdsConfig table;
  if (StructAdsConfig::Parse(value, table) != StructAdsConfig::Read::Table)
    table = StructAdsConfig{};
  // After this the map is present even when empty, so a lookup finds no placement and the request
  // is simply not due.
  if (!table.structAds) table.structAds.emplace();
  structAds = std::move(table);
}

void AdsManager::ShowForceAds(AdsPos adPos, bool isbreak, std::function<void()> onDone) {
  world().log().info(std::string(AdsPosName(adPos)));
  AdsControl* ads = control();
  const float now = static_cast<float>(world().time().time);
  bool due = false;
  if (structAds.structAds) {
    // A placement missing from the table is never due. With timeShow 30 and the last request at
    // 100, the next is due from 130 on.
    auto it = structAds.structAds->find(std::string(AdsPosName(adPos)));
    due = it != structAds.structAds->end() && it->second.isShow &&
          now - lastTiemShowAds >= it->second.timeShow && ads && ads->CheckFA();
  }
  // ads is not null here, because due already required it.
  if (due && (breakPending_ || rewardLeadIns_ > 0 || ads->isShowingAds)) due = false;
  if (!due) {
    if (onDone) onDone();
    return;
  }
  if (isbreak) {
    SetBlockAds(true);
    currentAct = std::move(onDone);
    // Set before the delay starts, so a second request within that second is not due and cannot
    // replace currentAct.
    breakPending_ = true;
    invokeRealtime("ShowForceAds", 1, [this, adPos] {
      // The interval restarts when the ad is asked for, not when the lead-in began, and the
      // controller is looked up again because a second has passed.
      lastTiemShowAds = static_cast<float>(world().time().time);
      AdsControl* c = control();
      // An ad that was already on screen is not this break's. Without this check the break would
      // wait for the end of somebody else's ad.
      const bool wasShowing = c && c->isShowingAds;
      if (c) c->ShowFAAds([this, adPos] { LogEventAds(adPos); });
      breakAdShowing_ = c && !wasShowing && c->isShowingAds;
      if (!breakAdShowing_) EndBreak();
    });
    return;
  }
  lastTiemShowAds = now;
  ads->ShowFAAds([this, adPos] { LogEventAds(adPos); });
  if (onDone) onDone();
}

void AdsManager::update() {
  if (!breakAdShowing_) return;
  AdsControl* c = control();
  if (!c || !c->isShowingAds) EndBreak();
}

void AdsManager::EndBreak() {
  // The flags are cleared before the continuation runs, so a break it starts is not refused as
  // pending and its state is not overwritten afterwards.
  breakPending_ = false;
  breakAdShowing_ = false;
  if (rewardLeadIns_ == 0) SetBlockAds(false);
  CallAct();
}

void AdsManager::CallAct() {
  if (!currentAct) return;
  // A copy: the continuation may make a new break request, which replaces currentAct.
  auto act = currentAct;
  act();
}

void AdsManager::ShowRewaredAds(std::function<void()> ac, AdsPos adPos, std::function<void()> act) {
  AdsControl* ads = control();
  if (ads && ads->CheckRW()) {
    SetBlockAds(true);
    // A count, not a flag, because lead-ins can overlap; the last to finish lowers BlockAds,
    // unless a break is pending.
    ++rewardLeadIns_;
    invokeRealtime("ShowRewaredAds", 1, [this, ac, adPos, act] {
      --rewardLeadIns_;
      if (AdsControl* c = control()) c->ShowReward(ac);
      LogEventAds(adPos);
      if (!breakPending_ && rewardLeadIns_ == 0) SetBlockAds(false);
      if (act) act();
    });
    return;
  }
  if (act) act();
  if (noAdPanel) noAdPanel->setActive(true);
}

void AdsManager::ShowFirstBanner() {
  if (structAds.configBanner && structAds.configBanner->isShow)
    if (AdsControl* ads = control()) ads->ShowBannerFirstGame();
}

void AdsManager::ShowOpenAds() {
  const RemoteConfigController* remote = RemoteConfigController::instance;
  if (remote && remote->isShowOA == 1)
    if (AdsControl* ads = control()) ads->ShowOpenAds();
}

bool AdsManager::IsShowBreak() {
  if (!structAds.structAds) return false;
  auto it = structAds.structAds->find("breakStay");
  return it != structAds.structAds->end() && it->second.isShow;
}

void AdsManager::onApplicationPause(bool paused) {
  if (paused) {
    // Not the controller's flag alone: mode 0 leaves it clear for some of its shows, and the
    // return from those is the return from an ad's screen too.
    AdsControl* ads = control();
    isShowingAds = ads && ads->FullScreenAdOnScreen();
    return;
  }
  if (isShowingAds) return;
  try {
    ShowOpenAds();
  } catch (const std::exception& e) {
    world().log().warning(std::string("App-open ad on resume failed: ") + e.what());
  }
}
