/*
 * Runs one AdMob banner from creation to removal, with visibility kept apart from loading.
 * LoadBannerAdMob creates the view on first use, hides it and requests an ad, so nothing appears
 * until ShowAdmobBanner is called. Load events drive the retry counter and the delayed reload. An
 * empty unit id turns loading, showing and hiding into no-ops.
 */
#include "game/ads/mediation/AdmobBanner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/mediation/FirebaseEvent.h"
#include "sdk/ads/AdmobSdk.h"

void AdmobBanner::Init(const std::string& id) {
  _adUnitId = id;
}

void AdmobBanner::LoadBannerAdMob() {
  if (_adUnitId.empty()) return;
  if (!_bannerView) CreateBannerView();
  HiddenAdmobBanner();
  if (!_bannerView) return;
  sdk::AdmobRequest request;
  // The collapsible extra is sent only when AdsControl exists and its banner_collab is 0;
  // otherwise the request stays plain.
  if (AdsControl::Instance && AdsControl::Instance->banner_collab == 0)
    request.extras["collapsible"] = "bottom";
  _bannerView->loadAd(request);
}

void AdmobBanner::CreateBannerView() {
  // The old view is destroyed first, so two banners are not left on screen under one pointer.
  if (_bannerView) DestroyBannerView();
  sdk::AdmobSdk* admob = world().service<sdk::AdmobSdk>();
  if (!admob) {
    world().log().error("AdMob SDK is not available");
    return;
  }
  _bannerView =
      admob->createBannerView(_adUnitId, sdk::AdmobAdSize::Banner(), sdk::AdmobAdPosition::Bottom);
  // The handlers capture this, so each one with work to do first checks that the component's token
  // still exists.
  std::weak_ptr<bool> alive = alive_;
  auto guard = [alive](auto fn) {
    return [alive, fn](const auto&... args) {
      if (!alive.expired()) fn(args...);
    };
  };
  _bannerView->onBannerAdLoaded.subscribe(guard([this] { bannerRetryAttempt = 0; }));
  _bannerView->onBannerAdLoadFailed.subscribe(guard([this](const sdk::AdmobAdError&) {
    ++bannerRetryAttempt;
    invoke("LoadBannerAdMobAgain", std::pow(2.0, std::min(6, bannerRetryAttempt)),
           [this] { LoadBannerAdMobAgain(); });
  }));
  _bannerView->onAdPaid.subscribe(guard([this](const sdk::AdmobAdValue& value) {
    // AdMob reports paid values in micros: 2500 becomes 0.0025 currency units.
    FirebaseEvent::LogEventAdsImpresstion(world(), AdRevenueSourceAdjust::admob_sdk, "", "",
                                          "banner", static_cast<double>(value.value) / 1000000.0,
                                          "");
  }));
  _bannerView->onAdImpressionRecorded.subscribe([] {});
  _bannerView->onAdClicked.subscribe([] {});
  _bannerView->onAdFullScreenContentOpened.subscribe([] {});
  _bannerView->onAdFullScreenContentClosed.subscribe([] {});
}

void AdmobBanner::LoadBannerAdMobAgain() {
  if (_bannerView) _bannerView->loadAd(sdk::AdmobRequest{});
}

void AdmobBanner::DestroyBannerView() {
  if (!_bannerView) return;
  world().log().info("Destroying banner view.");
  _bannerView->destroy();
  _bannerView.reset();
}

void AdmobBanner::ShowAdmobBanner() {
  if (_adUnitId.empty() || isShowing) return;
  if (_bannerView) {
    _bannerView->show();
    isShowing = true;
  }
}

void AdmobBanner::HiddenAdmobBanner() {
  if (_adUnitId.empty()) return;
  isShowing = false;
  if (_bannerView) _bannerView->hide();
}
