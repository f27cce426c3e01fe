/*
 * Plays a loaded full-screen ad once. showAd refuses or consumes the ad, notes the attempt in the
 * market ledger when the world has one, and hands the screen to the presenter; events are raised
 * on later frames. The core is held weakly, and the posted steps check destroyed_ before they
 * raise anything.
 */
#include "sdk/ads/AdmobFullScreenAd.h"

#include <cmath>

#include "sdk/ads/AdMarketLedger.h"
#include "sdk/ads/AdmobCore.h"

namespace sdk {

AdmobFullScreenAd::AdmobFullScreenAd(std::shared_ptr<AdmobCore> core, std::string format,
                                     std::string unitId, AdmobResponseInfo response)
    : core_(core),
      format_(std::move(format)),
      unitId_(std::move(unitId)),
      response_(std::move(response)) {}

// Expiry is not looked at here: an ad past expiresAt_ still answers true, and showAd finds out and
// uses it up.
bool AdmobFullScreenAd::canShowAd() const {
  return !shown_ && !destroyed_ && !core_.expired();
}

void AdmobFullScreenAd::destroy() {
  destroyed_ = true;
}

void AdmobFullScreenAd::showAd(std::function<void(const AdmobReward&)> earned) {
  auto core = core_.lock();
  if (!core || destroyed_) return;
  auto self = shared_from_this();
  auto fail = [&](int code, std::string message) {
    admobNextFrame<AdmobFullScreenAd>(core, self, [code, message](AdmobFullScreenAd& ad) {
      if (!ad.destroyed_) ad.onAdFullScreenContentFailed.raise(AdmobAdError{code, message});
    });
  };
  if (shown_) return fail(1, "The ad has already been shown.");
  if (core->presenter.presenting()) return fail(3, "Another full screen ad is already showing.");
  const double now = core->world.time().unscaledTime;
  AdMarketLedger* ledger = core->world.service<AdMarketLedger>();
  AdMarketLedger::Show* record =
      ledger ? &ledger->show("admob", format_, unitId_, now, core->world.time().time) : nullptr;
  // Set before the expiry test and the display draw, so those failures also use the ad up. The two
  // refusals above leave it as it was, so a show refused because of another ad can be tried again.
  shown_ = true;
  if (now >= expiresAt_) {
    if (record) ledger->failed(*record, "expired");
    return fail(4, "The ad has expired.");
  }
  const AdUnitSettings s = core->profile.unit(format_, unitId_);
  if (core->world.random().value01() < s.displayFailureRate) {
    if (record) ledger->failed(*record, "display failure");
    return fail(0, "Internal error, the ad failed to show.");
  }
  if (record) ledger->displayed(*record, revenue_);
  // Micro-units: 0.0125 dollars becomes 12500. Rounding keeps a product just under a whole number
  // from losing one micro.
  const AdmobAdValue value{static_cast<long long>(std::llround(revenue_ * 1e6)), "USD",
                           AdmobAdValue::Precision::Estimated};
  admobNextFrame<AdmobFullScreenAd>(core, self, [value](AdmobFullScreenAd& ad) {
    if (ad.destroyed_) return;
    ad.onAdFullScreenContentOpened.raise();
    ad.onAdImpressionRecorded.raise();
    ad.onAdPaid.raise(value);
  });
  std::weak_ptr<AdmobFullScreenAd> weak = self;
  core->presenter.present(
      AdScreen{"admob", format_, unitId_, s.closeAfter, s.user},
      [weak] {
        if (auto ad = weak.lock(); ad && !ad->destroyed_) ad->onAdClicked.raise();
      },
      // The screen keeps the ad alive until it is closed, as the real SDK does.
      [self, earned](bool completed) {
        auto ad = self;
        if (ad->core_.expired()) return;
        // A destroyed ad still leaves the screen, but tells nobody.
        if (ad->destroyed_) return;
        // An interstitial passes an empty function, so it is tested before the call.
        if (earned && completed) earned(AdmobReward{});
        ad->onAdFullScreenContentClosed.raise();
      });
}

}  // namespace sdk
