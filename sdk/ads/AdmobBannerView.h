#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdMarket.h"
#include "sdk/ads/AdmobTypes.h"

namespace sdk {

struct AdmobCore;

// An AdMob banner view at a fixed screen position. It shows as soon as it is made (hide it to
// keep it off screen); each load fills it or fails, and a filled banner refreshes itself after
// the profile's refresh seconds. A fill while the view is shown is one paid impression.
// Made by AdmobSdk::createBannerView.
class AdmobBannerView : public std::enable_shared_from_this<AdmobBannerView> {
 public:
  AdmobBannerView(std::shared_ptr<AdmobCore> core, std::string unitId, AdmobAdSize size,
                  AdmobAdPosition position);

  // Answers onBannerAdLoaded or onBannerAdLoadFailed after the unit's latency.
  void loadAd(const AdmobRequest& request);
  void show();
  void hide();
  // Removes the view; it raises no further event.
  void destroy();

  AdEvent<> onBannerAdLoaded;
  AdEvent<const AdmobAdError&> onBannerAdLoadFailed;
  AdEvent<const AdmobAdValue&> onAdPaid;
  AdEvent<> onAdImpressionRecorded;
  AdEvent<> onAdClicked;
  AdEvent<> onAdFullScreenContentOpened;
  AdEvent<> onAdFullScreenContentClosed;

  // Inspection.
  const std::string& unitId() const { return unitId_; }
  AdmobAdPosition position() const { return position_; }
  AdmobAdSize size() const { return size_; }
  const std::vector<AdmobRequest>& requests() const { return requests_; }
  bool visible() const { return visible_; }
  bool filled() const { return filled_; }
  bool destroyed() const { return destroyed_; }

 private:
  void answer(int generation, AdOffer offer);
  void impression();
  void updateStrip();

  std::weak_ptr<AdmobCore> core_;
  std::string unitId_;
  AdmobAdSize size_;
  AdmobAdPosition position_;
  std::vector<AdmobRequest> requests_;
  int generation_ = 0;
  bool visible_ = true;
  bool filled_ = false;
  double revenue_ = 0;  // US dollars the filled ad pays per impression
  bool impressed_ = false;
  bool destroyed_ = false;
};

}  // namespace sdk
