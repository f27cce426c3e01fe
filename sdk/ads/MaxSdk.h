#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/ads/AdEvent.h"
#include "sdk/ads/AdMarketLedger.h"
#include "sdk/ads/AdNetworkProfile.h"
#include "sdk/ads/AdPresenter.h"
#include "sdk/ads/ConsentService.h"

namespace engine {
class World;
}

namespace sdk {

enum class MaxErrorCode {
  Unspecified,
  NoFill,
  AdLoadFailed,
  NetworkError,
  NetworkTimeout,
  NoNetwork,
  FullscreenAdAlreadyShowing,
  FullscreenAdNotReady,
  InvalidAdUnitId,
  SdkNotInitialized,
  AdDisplayFailed,
};
// The code's name as the game logs it ("NoFill").
std::string_view maxErrorCodeName(MaxErrorCode code);

// What MAX tells about an ad. Revenue is in US dollars per impression.
struct MaxAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // "INTER", "REWARDED", "APPOPEN" or "BANNER"
  std::string networkName;
  std::string placement;
  double revenue = 0;
};

struct MaxErrorInfo {
  MaxErrorCode code = MaxErrorCode::Unspecified;
  std::string message;
};

struct MaxReward {
  std::string label = "coins";
  int amount = 1;
};

enum class ConsentFlowUserGeography { Unknown, Gdpr, Other };

struct MaxSdkConfiguration {
  bool isSuccessfullyInitialized = false;
  ConsentFlowUserGeography consentFlowUserGeography = ConsentFlowUserGeography::Unknown;
};

enum class MaxBannerPosition { BottomCenter, TopCenter };

// Events of one full-screen format; the first argument is always the ad unit id.
struct MaxFullScreenEvents {
  AdEvent<const std::string&, const MaxAdInfo&> onAdLoaded;
  AdEvent<const std::string&, const MaxErrorInfo&> onAdLoadFailed;
  AdEvent<const std::string&, const MaxAdInfo&> onAdDisplayed;
  AdEvent<const std::string&, const MaxErrorInfo&, const MaxAdInfo&> onAdDisplayFailed;
  AdEvent<const std::string&, const MaxAdInfo&> onAdClicked;
  AdEvent<const std::string&, const MaxAdInfo&> onAdHidden;
  AdEvent<const std::string&, const MaxAdInfo&> onAdRevenuePaid;
};

struct MaxRewardedEvents : MaxFullScreenEvents {
  AdEvent<const std::string&, const MaxReward&, const MaxAdInfo&> onAdReceivedReward;
};

struct MaxBannerEvents {
  AdEvent<const std::string&, const MaxAdInfo&> onAdLoaded;
  AdEvent<const std::string&, const MaxErrorInfo&> onAdLoadFailed;
  AdEvent<const std::string&, const MaxAdInfo&> onAdClicked;
  AdEvent<const std::string&, const MaxAdInfo&> onAdRevenuePaid;
};

// Stand-in for the AppLovin MAX SDK. Behaves as its profile says (fill, latency, revenue,
// display failures, start-up outcome, simulated person; with a market, bids against floors).
// A loaded ad expires after its unit's lifetime: a show then fails with AdDisplayFailed. Loads
// and shows are told to the world's AdMarketLedger when it has one. Every answer comes later,
// on the main thread: loads after the unit's latency in real time, display events on the next
// frame, close events when the presenter's screen is closed. Main thread only.
class MaxSdk {
 public:
  MaxSdk(engine::World& world, AdNetworkProfile profile, AdPresenter& presenter);
  ~MaxSdk();
  MaxSdk(const MaxSdk&) = delete;
  MaxSdk& operator=(const MaxSdk&) = delete;

  void setSdkKey(const std::string& key) { sdkKey_ = key; }
  // Starts the SDK; onSdkInitialized is raised after the profile's latency (or never, when the
  // profile is silent). Every later call is answered too: while a start is in flight by that
  // start's answer, once started by the configuration again on the next frame, after a failed
  // start by a new attempt.
  void initializeSdk();
  bool isInitialized() const { return config_.isSuccessfullyInitialized; }
  // The configuration delivered by start-up (unsuccessful, Unknown geography until then).
  const MaxSdkConfiguration& sdkConfiguration() const { return config_; }
  ConsentService& cmpService() { return consent_; }
  AdEvent<const MaxSdkConfiguration&> onSdkInitialized;

  // Full-screen formats. A load answers onAdLoaded or onAdLoadFailed; a load while one is in
  // flight or an ad is ready is ignored. A show consumes the ready ad.
  void loadInterstitial(const std::string& adUnitId);
  bool isInterstitialReady(const std::string& adUnitId) const;
  void showInterstitial(const std::string& adUnitId, const std::string& placement = {},
                        const std::string& customData = {});
  void loadRewardedAd(const std::string& adUnitId);
  bool isRewardedAdReady(const std::string& adUnitId) const;
  void showRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                      const std::string& customData = {});
  void loadAppOpenAd(const std::string& adUnitId);
  bool isAppOpenAdReady(const std::string& adUnitId) const;
  void showAppOpenAd(const std::string& adUnitId, const std::string& placement = {},
                     const std::string& customData = {});

  // Banners: created hidden; MAX loads and refreshes them itself (a fill while shown is an
  // impression, paid through onAdRevenuePaid). Calls for a unit never created do nothing.
  void createBanner(const std::string& adUnitId, MaxBannerPosition position);
  void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                               const std::string& value);
  void showBanner(const std::string& adUnitId);
  void hideBanner(const std::string& adUnitId);

  MaxFullScreenEvents interstitial;
  MaxRewardedEvents rewarded;
  MaxFullScreenEvents appOpen;
  MaxBannerEvents banner;

  // The profile in force; edits apply to later requests.
  AdNetworkProfile& profile() { return profile_; }

  // Inspection, for tests and session summaries.
  const std::string& sdkKey() const { return sdkKey_; }
  int initializeCalls() const { return initializeCalls_; }
  // Load requests so far of "interstitial", "rewarded" or "appopen" (all units).
  int loadRequests(const std::string& format) const;
  int shows(const std::string& format) const;
  bool bannerCreated(const std::string& adUnitId) const;
  bool bannerShown(const std::string& adUnitId) const;
  std::string bannerExtraParameter(const std::string& adUnitId, const std::string& key) const;

 private:
  enum Format { kInter = 0, kRewarded = 1, kAppOpen = 2 };
  struct Unit {
    bool loading = false;
    bool ready = false;
    int loadId = 0;        // tells a ready ad from the ones this unit held before
    double expiresAt = 0;  // real seconds; a show after it fails
    MaxAdInfo info;
  };
  struct Banner {
    bool visible = false;
    bool filled = false;
    bool impressed = false;
    int generation = 0;
    MaxAdInfo info;
    std::map<std::string, std::string> extras;
  };

  MaxFullScreenEvents& events(Format f);
  void load(Format f, const std::string& unitId);
  bool ready(Format f, const std::string& unitId) const;
  void show(Format f, const std::string& unitId, const std::string& placement);
  void loadBanner(const std::string& unitId, int generation);
  void bannerImpression(const std::string& unitId);
  AdMarketLedger* ledger() const;
  template <class Fn>
  void later(double seconds, Fn fn);
  template <class Fn>
  void nextFrame(Fn fn);

  engine::World& world_;
  AdNetworkProfile profile_;
  AdPresenter& presenter_;
  ConsentService consent_;
  std::string sdkKey_;
  bool initPending_ = false;
  int initializeCalls_ = 0;
  MaxSdkConfiguration config_;
  std::array<std::map<std::string, Unit>, 3> units_;
  std::array<int, 3> loadRequests_{};
  std::array<int, 3> shows_{};
  std::map<std::string, Banner> banners_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
