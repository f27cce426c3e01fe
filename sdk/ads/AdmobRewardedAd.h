#pragma once

#include "sdk/ads/AdmobFullScreenAd.h"

namespace sdk {

// A loaded AdMob rewarded ad.
class AdmobRewardedAd : public AdmobFullScreenAd {
 public:
  using AdmobFullScreenAd::AdmobFullScreenAd;
  // Puts the ad on screen; userRewardEarned runs, before the close event, when the person has
  // watched it to the end.
  void show(std::function<void(const AdmobReward&)> userRewardEarned) {
    showAd(std::move(userRewardEarned));
  }
};

}  // namespace sdk
