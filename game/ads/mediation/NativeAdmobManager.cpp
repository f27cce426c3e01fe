/*
 * Keeps one AdMob native overlay ad loaded from a list of unit ids in the remote configuration.
 * InitNativeData must run first, since requests do nothing without a configuration.
 * RequestNativeAd starts a load; success stores and renders the ad, while failure moves on through
 * NextUnit, which pauses after repeated passes over the list. The flags isLoadingNativeAds and
 * isWaitingLoad together with nativeOverlay allow one load at a time, so each path that wants a
 * new ad has to clear them first.
 */
#include "game/ads/mediation/NativeAdmobManager.h"

#include "engine/core/World.h"
#include "game/ads/mediation/FirebaseEvent.h"
#include "game/startup/RemoteConfigController.h"
#include "sdk/ads/AdmobSdk.h"

void NativeAdmobManager::InitNativeData() {
  const RemoteConfigController* remote = RemoteConfigController::instance;
  nativeConfigRemote =
      NativeConfigRemote::Parse(remote ? remote->ads_config_native : std::string());
}

void NativeAdmobManager::RequestNativeAds() {
  RequestNativeAd(index);
}

void NativeAdmobManager::RequestNativeAd(int i) {
  if (!nativeConfigRemote || nativeOverlay || isLoadingNativeAds || isWaitingLoad) return;
  // Raised before the load call, so an answer that arrives during that call can clear it.
  isLoadingNativeAds = true;
  const auto& list = nativeConfigRemote->listId;
  // An index outside the list becomes an empty id and is treated like an empty entry: the flag is
  // dropped and the walk stops here, without trying the next unit.
  const std::string id = i >= 0 && i < static_cast<int>(list.size())
                             ? list[static_cast<std::size_t>(i)]
                             : std::string();
  sdk::AdmobSdk* admob = world().service<sdk::AdmobSdk>();
  if (id.empty() || !admob) {
    isLoadingNativeAds = false;
    return;
  }
  sdk::NativeAdOptions options;
  options.mediaAspectRatio = sdk::NativeAdOptions::MediaAspectRatio::Any;
  options.adChoicesPlacement = sdk::NativeAdOptions::AdChoicesPlacement::TopRightCorner;
  std::weak_ptr<bool> alive = alive_;
  admob->loadNativeOverlayAd(
      id, sdk::AdmobRequest{}, options,
      [this, alive](std::shared_ptr<sdk::AdmobNativeOverlayAd> ad,
                    std::optional<sdk::AdmobAdError> error) {
        // This check must come before any use of `this`, because the answer may arrive after the
        // component is gone.
        if (alive.expired()) return;
        if (ad) {
          world().log().info("Native Overlay ad loaded with response : " +
                             ad->getResponseInfo().toString());
          isLoadingNativeAds = false;
          nativeOverlay = ad;
          // Success starts the walk afresh: the next request begins at the first unit, with the
          // full number of passes before a pause.
          index = 0;
          indexContinue = 0;
          lastTimeLoadedNativeAds = static_cast<float>(world().time().time);
          std::weak_ptr<bool> stillAlive = alive;
          // The ad can outlive this component too, so its paid event carries its own weak copy of
          // the flag.
          ad->onAdPaid.subscribe([this, stillAlive](const sdk::AdmobAdValue& value) {
            if (stillAlive.expired()) return;
            // The SDK gives the value in millionths of a currency unit, so 2500 is reported as
            // 0.0025.
            FirebaseEvent::LogEventAdsImpresstion(
                world(), AdRevenueSourceAdjust::admob_sdk, "", "", "native",
                static_cast<double>(value.value) / 1000000.0, "admob_sdk");
            world().log().info("App open ad paid " + std::to_string(value.value) + " " +
                               value.currencyCode + ".");
          });
          RenderAd();
          return;
        }
        if (!error) {
          world().log().error(
              "Unexpected error: Native Overlay ad load event  fired with null ad and null error.");
        } else {
          world().log().error("Native Overlay ad failed to load an ad  with error: " +
                              error->toString());
        }
        // A failed load walks on like an empty answer, so one error does not end native ads
        // for the rest of the run.
        isLoadingNativeAds = false;
        if (isWaitingLoad) return;
        NextUnit();
      });
}

// Moves to the next unit, and from the last one back to the first. With two units and
// indexContinue at 0, four failed passes, eight loads in all, raise it to 4; that exceeds 3 and
// starts the pause of 180 seconds.
void NativeAdmobManager::NextUnit() {
  index += 1;
  const int count = nativeConfigRemote ? static_cast<int>(nativeConfigRemote->listId.size()) : 0;
  if (index >= count) {
    indexContinue += 1;
    if (indexContinue > 3) {
      isWaitingLoad = true;
      invoke("RequestNativeDelay", 180, [this] { RequestNativeDelay(); });
      return;
    }
    index = 0;
  }
  RequestNativeAd(index);
}

void NativeAdmobManager::RenderAd() {
  if (!nativeOverlay) return;
  world().log().info("Rendering Native Overlay ad.");
  sdk::NativeTemplateStyle style;
  style.templateId = "medium";
  style.mainBackgroundColor = {0, 0, 0, 1};
  using Font = sdk::NativeTemplateTextStyle::FontStyle;
  style.primaryText = {{0, 0, 0, 0}, {1, 1, 1, 1}, 9, Font::Bold};
  style.secondaryText = {{0, 0, 0, 0}, {1, 1, 1, 1}, 8, Font::Normal};
  style.callToActionText = {{0, 1, 0, 1}, {1, 1, 1, 1}, 9, Font::Bold};
  nativeOverlay->renderTemplate(style, sdk::AdmobAdPosition::Bottom);
}

// Replaces an ad once it has been held for timeDestroy: loaded at 100 with timeDestroy 60, it
// stays until 160. A load in flight or a pause is left alone. With no ad held, it simply starts
// again at the first unit.
void NativeAdmobManager::CallWhenDestroyNative(bool isCheck) {
  if (!isCheck || !nativeConfigRemote) return;
  const double now = world().time().time;
  if (now < static_cast<double>(lastTimeLoadedNativeAds) + nativeConfigRemote->timeDestroy ||
      isLoadingNativeAds || isWaitingLoad)
    return;
  if (nativeOverlay) {
    nativeOverlay->destroy();
    // The pointer must be emptied before the request below, because RequestNativeAd refuses while
    // an ad is held.
    nativeOverlay.reset();
  }
  isLoadingNativeAds = false;
  isWaitingLoad = false;
  index = 0;
  RequestNativeAd(0);
}

// Ends the pause. isWaitingLoad has to be cleared before the request, or it would be refused.
// indexContinue is kept, so one more failed pass over the list leads straight to another pause.
void NativeAdmobManager::RequestNativeDelay() {
  isLoadingNativeAds = false;
  isWaitingLoad = false;
  index = 0;
  RequestNativeAd(0);
}

// Drops the ad without requesting a new one; a later CheckNative or request does that.
void NativeAdmobManager::ClearNativeAds() {
  if (!nativeOverlay) return;
  nativeOverlay->destroy();
  nativeOverlay.reset();
}

bool NativeAdmobManager::CheckNative() {
  if (!nativeConfigRemote) return false;
  if (nativeOverlay && nativeConfigRemote->isEnable) return true;
  // Starts a load if none is running or paused, but this call still answers false; the ad counts
  // from a later call on.
  if (nativeConfigRemote->isEnable) RequestNativeAd(index);
  return false;
}

void NativeAdmobManager::ShowAd() {
  if (!nativeOverlay) return;
  world().log().info("Showing Native Overlay ad.");
  nativeOverlay->show();
}

void NativeAdmobManager::HideAd() {
  if (!nativeOverlay) return;
  world().log().info("Hiding Native Overlay ad.");
  nativeOverlay->hide();
}

void NativeAdmobManager::DestroyAd() {
  if (!nativeOverlay) return;
  world().log().info("Destroying native overlay ad.");
  nativeOverlay->destroy();
  nativeOverlay.reset();
}
