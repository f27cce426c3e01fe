#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/AdNetworkProfile.h"
#include "sdk/ads/AdPresenter.h"
#include "sdk/ads/AdmobAppOpenAd.h"
#include "sdk/ads/AdmobBannerView.h"
#include "sdk/ads/AdmobInterstitialAd.h"
#include "sdk/ads/AdmobNativeOverlayAd.h"
#include "sdk/ads/AdmobRewardedAd.h"
#include "sdk/ads/AdmobTypes.h"

namespace engine {
class World;
}

namespace sdk {

struct AdmobCore;

// Stand-in for the Google Mobile Ads (AdMob) SDK. Behaves as its profile says (fill, latency,
// revenue, display failures, start-up outcome, simulated person). Every answer and event comes
// later, on the main thread. Main thread only.
class AdmobSdk {
 public:
  // The status is null when start-up failed.
  using InitCompletion = std::function<void(const AdmobInitializationStatus*)>;
  template <class Ad>
  using LoadCallback =
      std::function<void(std::shared_ptr<Ad> ad, std::optional<AdmobAdError> error)>;

  AdmobSdk(engine::World& world, AdNetworkProfile profile, AdPresenter& presenter);
  ~AdmobSdk();
  AdmobSdk(const AdmobSdk&) = delete;
  AdmobSdk& operator=(const AdmobSdk&) = delete;

  // Starts the SDK; `done` runs after the profile's latency (never, when it is silent).
  // A call after a successful start answers at once on the next frame.
  void initialize(InitCompletion done);
  bool initialized() const;

  // Loads answer `done` with an ad or an error after the unit's latency. Before a successful
  // start-up they answer an error.
  void loadInterstitialAd(const std::string& adUnitId, const AdmobRequest& request,
                          LoadCallback<AdmobInterstitialAd> done);
  void loadRewardedAd(const std::string& adUnitId, const AdmobRequest& request,
                      LoadCallback<AdmobRewardedAd> done);
  void loadAppOpenAd(const std::string& adUnitId, const AdmobRequest& request,
                     LoadCallback<AdmobAppOpenAd> done);
  // A native load that does not fill answers an error, or neither ad nor error when the unit's
  // noFillAnswer is "empty".
  void loadNativeOverlayAd(const std::string& adUnitId, const AdmobRequest& request,
                           const NativeAdOptions& options, LoadCallback<AdmobNativeOverlayAd> done);
  std::shared_ptr<AdmobBannerView> createBannerView(const std::string& adUnitId, AdmobAdSize size,
                                                    AdmobAdPosition position);

  // The profile in force; edits apply to later requests.
  AdNetworkProfile& profile();

  // Inspection: unit ids of every load request of "interstitial", "rewarded", "appopen",
  // "native" in request order; the banner views made so far.
  const std::vector<std::string>& loadRequests(const std::string& format) const;
  int initializeCalls() const { return initializeCalls_; }
  const std::vector<std::weak_ptr<AdmobBannerView>>& bannerViews() const { return banners_; }

 private:
  template <class Ad>
  void load(const std::string& format, const std::string& adUnitId, LoadCallback<Ad> done,
            std::function<std::shared_ptr<Ad>(const std::shared_ptr<AdmobCore>&)> make);

  std::shared_ptr<AdmobCore> core_;
  int initializeCalls_ = 0;
  std::map<std::string, std::vector<std::string>> loads_;
  std::vector<std::weak_ptr<AdmobBannerView>> banners_;
};

}  // namespace sdk
