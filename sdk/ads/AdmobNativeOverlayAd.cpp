/*
 * Keeps a native overlay's visible state in step with the presenter's strip and reports its single
 * paid impression. renderTemplate must come first, since show does nothing until a style is
 * stored; after destroy the calls change nothing. Each change of visible_ is followed by
 * updateStrip.
 */
#include "sdk/ads/AdmobNativeOverlayAd.h"

#include <cmath>

#include "sdk/ads/AdmobCore.h"

namespace sdk {

AdmobNativeOverlayAd::AdmobNativeOverlayAd(std::shared_ptr<AdmobCore> core, std::string unitId,
                                           NativeAdOptions options, AdmobResponseInfo response)
    : core_(core), unitId_(std::move(unitId)), options_(options), response_(std::move(response)) {}

void AdmobNativeOverlayAd::renderTemplate(const NativeTemplateStyle& style,
                                          AdmobAdPosition position) {
  if (destroyed_) return;
  style_ = style;
  position_ = position;
  visible_ = true;
  updateStrip();
  impression();
}

void AdmobNativeOverlayAd::show() {
  if (destroyed_ || !style_) return;
  visible_ = true;
  updateStrip();
  impression();
}

void AdmobNativeOverlayAd::hide() {
  if (destroyed_) return;
  visible_ = false;
  updateStrip();
}

void AdmobNativeOverlayAd::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  visible_ = false;
  updateStrip();
}

// impressed_ is set before the event is posted, so rendering and showing in one frame pay once,
// and hiding does not reset it. The amount is the unit's profile revenue at this moment, not the
// offer drawn by the load.
void AdmobNativeOverlayAd::impression() {
  auto core = core_.lock();
  if (!core || impressed_ || !visible_ || destroyed_) return;
  impressed_ = true;
  const AdUnitSettings s = core->profile.unit("native", unitId_);
  const AdmobAdValue value{static_cast<long long>(std::llround(s.revenue * 1e6)), "USD",
                           AdmobAdValue::Precision::Estimated};
  // Paid events come on the main thread, after the call that showed the ad.
  admobNextFrame<AdmobNativeOverlayAd>(core, shared_from_this(), [value](AdmobNativeOverlayAd& ad) {
    if (!ad.destroyed_) ad.onAdPaid.raise(value);
  });
}

void AdmobNativeOverlayAd::updateStrip() {
  if (auto core = core_.lock())
    core->presenter.setStrip("admob:native:" + unitId_, "AdMob native ad", visible_ && !destroyed_);
}

}  // namespace sdk
