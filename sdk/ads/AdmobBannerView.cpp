/*
 * Simulates an AdMob banner that loads, shows a strip, reports its impressions and refreshes
 * itself. loadAd() draws the offer and passes it to answer() after the drawn latency; answer()
 * raises the events and schedules the refresh, which ends in answer() again. A generation number
 * ties each delayed step to its load, so a newer load outdates the older ones. The core is held
 * weakly, and the methods that need it do nothing once it is gone.
 */
#include "sdk/ads/AdmobBannerView.h"

#include <cmath>

#include "sdk/ads/AdMarketLedger.h"
#include "sdk/ads/AdmobCore.h"

namespace sdk {

AdmobBannerView::AdmobBannerView(std::shared_ptr<AdmobCore> core, std::string unitId,
                                 AdmobAdSize size, AdmobAdPosition position)
    : core_(core), unitId_(std::move(unitId)), size_(size), position_(position) {}

void AdmobBannerView::loadAd(const AdmobRequest& request) {
  auto core = core_.lock();
  if (!core || destroyed_) return;
  requests_.push_back(request);
  // Raising the generation also cancels the pending refresh of an earlier load, which keeps a view
  // to one refresh chain.
  const int generation = ++generation_;
  if (!core->initialized || unitId_.empty()) {
    admobLater<AdmobBannerView>(core, shared_from_this(), 0, [generation](AdmobBannerView& v) {
      if (!v.destroyed_ && v.generation_ == generation)
        v.onBannerAdLoadFailed.raise(
            AdmobAdError{1, "Invalid request: the ad unit or the SDK is not ready."});
    });
    return;
  }
  const AdUnitSettings s = core->profile.unit("banner", unitId_);
  // The offer is drawn and entered in the ledger at the request; only its answer waits. A request
  // outdated before its answer still counts.
  const AdOffer offer = DrawAdOffer(s, core->world.random());
  if (auto* ledger = core->world.service<AdMarketLedger>())
    ledger->requested("admob", "banner", unitId_, s.floor, offer.filled);
  admobLater<AdmobBannerView>(
      core, shared_from_this(), offer.latency,
      [generation, offer](AdmobBannerView& v) { v.answer(generation, offer); });
}

void AdmobBannerView::answer(int generation, AdOffer offer) {
  auto core = core_.lock();
  if (!core || destroyed_ || generation != generation_) return;
  if (!offer.filled) {
    onBannerAdLoadFailed.raise(AdmobAdError{3, "No fill."});
    return;
  }
  filled_ = true;
  // Each filled answer is a new ad, so it may earn an impression of its own.
  impressed_ = false;
  revenue_ = offer.revenue;
  updateStrip();
  onBannerAdLoaded.raise();
  // A handler of the loaded event may already have called show(); impressed_ then keeps this call
  // from counting the ad twice.
  impression();
  // The banner refreshes itself while it lives; a refresh is a new load of the same view.
  const AdUnitSettings s = core->profile.unit("banner", unitId_);
  // If generation 1 is waiting to refresh and loadAd() raises the number to 2, this callback finds
  // 2 and stops. Otherwise it takes number 2 itself and its filled answer schedules the next
  // refresh.
  admobLater<AdmobBannerView>(
      core, shared_from_this(), s.refreshSeconds, [generation](AdmobBannerView& v) {
        auto c = v.core_.lock();
        if (!c || v.destroyed_ || v.generation_ != generation) return;
        const AdUnitSettings again = c->profile.unit("banner", v.unitId_);
        const AdOffer next = DrawAdOffer(again, c->world.random());
        if (auto* ledger = c->world.service<AdMarketLedger>())
          ledger->requested("admob", "banner", v.unitId_, again.floor, next.filled);
        const int id = ++v.generation_;
        admobLater<AdmobBannerView>(c, v.shared_from_this(), next.latency,
                                    [id, next](AdmobBannerView& w) { w.answer(id, next); });
      });
}

// Counts an ad once, as soon as it is both filled and visible. answer() and show() both call it
// because either condition can come last.
void AdmobBannerView::impression() {
  auto core = core_.lock();
  if (!core || !filled_ || !visible_ || impressed_ || destroyed_) return;
  impressed_ = true;
  if (auto* ledger = core->world.service<AdMarketLedger>())
    ledger->paid("admob", "banner", unitId_, revenue_, core->world.time().time);
  // AdMob values are in millionths of the currency: 0.001 dollars becomes 1000. Rounding avoids
  // losing a unit to floating-point error.
  const AdmobAdValue value{static_cast<long long>(std::llround(revenue_ * 1e6)), "USD",
                           AdmobAdValue::Precision::Estimated};
  // Impression events come on the main thread, after the call that showed the banner.
  admobNextFrame<AdmobBannerView>(core, shared_from_this(), [value](AdmobBannerView& v) {
    // The banner may have been destroyed since the call; the ledger has the payment by then, but
    // no events follow.
    if (v.destroyed_) return;
    v.onAdImpressionRecorded.raise();
    v.onAdPaid.raise(value);
  });
}

void AdmobBannerView::updateStrip() {
  auto core = core_.lock();
  if (!core) return;
  // The key is built from the unit id, so views of the same unit share one strip.
  core->presenter.setStrip("admob:banner:" + unitId_, "AdMob banner",
                           visible_ && filled_ && !destroyed_);
}

void AdmobBannerView::show() {
  if (destroyed_) return;
  visible_ = true;
  updateStrip();
  impression();
}

void AdmobBannerView::hide() {
  if (destroyed_) return;
  // impressed_ stays as it is, so hiding and showing the same ad again pays nothing more.
  visible_ = false;
  updateStrip();
}

void AdmobBannerView::destroy() {
  if (destroyed_) return;
  // Set before updateStrip(), which then works out false and hides the strip; delayed callbacks
  // test the same flag.
  destroyed_ = true;
  updateStrip();
}

}  // namespace sdk
