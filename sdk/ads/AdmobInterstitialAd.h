#pragma once

#include "sdk/ads/AdmobFullScreenAd.h"

namespace sdk {

// A loaded AdMob interstitial.
class AdmobInterstitialAd : public AdmobFullScreenAd {
 public:
  using AdmobFullScreenAd::AdmobFullScreenAd;
  // Puts the ad on screen; a failure comes as onAdFullScreenContentFailed.
  void show() { showAd({}); }
};

}  // namespace sdk
