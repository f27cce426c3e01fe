#pragma once

#include <functional>
#include <memory>
#include <string>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdmobTypes.h"

namespace sdk {

struct AdmobCore;

// A loaded AdMob full-screen ad (interstitial, rewarded or app-open). It can be shown once;
// events come later, on the main thread. Made by AdmobSdk's loads only.
class AdmobFullScreenAd : public std::enable_shared_from_this<AdmobFullScreenAd> {
 public:
  AdmobFullScreenAd(std::shared_ptr<AdmobCore> core, std::string format, std::string unitId,
                    AdmobResponseInfo response);
  virtual ~AdmobFullScreenAd() = default;

  // Loaded, not yet shown, not destroyed.
  bool canShowAd() const;
  // Releases the ad; it can no longer be shown and raises no further event.
  void destroy();
  bool destroyed() const { return destroyed_; }
  const AdmobResponseInfo& getResponseInfo() const { return response_; }
  const std::string& unitId() const { return unitId_; }
  // What the market paid for this ad (US dollars per impression) and when it expires (real
  // seconds of the world); set by the load that made it. A show after expiry fails.
  void setOffer(double revenue, double expiresAt) {
    revenue_ = revenue;
    expiresAt_ = expiresAt;
  }
  double revenue() const { return revenue_; }
  double expiresAt() const { return expiresAt_; }

  AdEvent<const AdmobAdValue&> onAdPaid;
  AdEvent<> onAdImpressionRecorded;
  AdEvent<> onAdClicked;
  AdEvent<> onAdFullScreenContentOpened;
  AdEvent<> onAdFullScreenContentClosed;
  AdEvent<const AdmobAdError&> onAdFullScreenContentFailed;

 protected:
  // Shows the ad; `earned` (may be empty) runs when a rewarded ad has played to its end.
  void showAd(std::function<void(const AdmobReward&)> earned);

 private:
  std::weak_ptr<AdmobCore> core_;
  std::string format_;
  std::string unitId_;
  AdmobResponseInfo response_;
  bool shown_ = false;
  bool destroyed_ = false;
  double revenue_ = 0;
  double expiresAt_ = 1e300;
};

}  // namespace sdk
