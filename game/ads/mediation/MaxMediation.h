#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/mediation/InitNotice.h"

namespace sdk {
class MaxSdk;
struct MaxAdInfo;
struct MaxErrorInfo;
}  // namespace sdk

// The mediation-mode-1 manager of the MAX SDK alone (the sdk::MaxSdk service of the world):
// interstitial, rewarded, banner and app-open. Keeps one ad of each full-screen format loading
// or loaded, retries failed loads with back-off (2^min(6, n) seconds of game time), remembers
// the revenue of the loaded interstitial and rewarded ads, shows on request of AdsControl and
// reports every paid impression.
class MaxMediation : public engine::Component {
 public:
  std::string maxSDK;
  std::string idFAMax;
  std::string idRWMax;
  std::string idBNMax;
  std::string idOpenAds;
  bool initMax = false;         // start-up has been started (never cleared)
  bool initingMax = false;      // start-up in progress
  bool InitSuccessMax = false;  // the last start-up reported success
  int openAdsRetryAttempt = 0;  // never reset
  int interstitialRetryAttempt = 0;
  double faValue = 0;  // US dollars per impression of the loaded interstitial
  int rewardedRetryAttempt = 0;
  double rwValue = 0;  // US dollars per impression of the loaded rewarded ad
  bool isShowingBanner = false;

  double FaValue() const { return faValue; }
  double RwValue() const { return rwValue; }

  // Stores the five texts and starts the SDK unless already started.
  void Init(const std::string& maxSDK, const std::string& idFaMax, const std::string& idRWMax,
            const std::string& idBnMax, const std::string& idOpenAds);
  // Stores the five texts; starts the SDK only if it was never started.
  void ReInit(const std::string& maxSDK, const std::string& idFaMax, const std::string& idRWMax,
              const std::string& idBnMax, const std::string& idOpenAds);
  // Without isForce, answers true (doing nothing) while the SDK is starting or started well;
  // otherwise asks AdsControl to re-initialise the mediation and answers false.
  bool ReInit(bool isForce);

  // Revenue of the ready interstitial / rewarded ad, or -1 when none is ready.
  double GetFA();
  double GetRW();
  bool CheckRewardReady();

  void ShowForceAds();
  void ShowRewarded();
  void ShowBanner();
  void HiddenBanner();
  void ShowOpenAdIfReady();

  // Loads of each format; also the targets of the retry calls by name.
  void LoadInterstitial();
  void LoadRewardedAd();
  void LoadOpenAds();

 private:
  InitNotice initNotice_{"MAX"};
  sdk::MaxSdk* sdk() const;
  void StartSdk();
  void SetUpInterstitial();
  void SetUpRewarded();
  void SetUpOpenAds();
  void SetUpBanner();
  void RetryLater(const std::string& name, int attempt, void (MaxMediation::*load)());
  void ReportRevenue(const sdk::MaxAdInfo& info, bool openAds);

  template <class Event, class Handler>
  void Subscribe(Event& event, Handler handler);

  // What tells the interstitial and rewarded paths apart: their state, load and log texts.
  struct Format;
  static const Format kInterstitial;
  static const Format kRewarded;
  // The handlers of a full-screen format (the SDK's `events` for it).
  template <class Events>
  void SetUpFullScreen(Events& events, const Format& f);

  // Handlers stay subscribed to the SDK; they do nothing once this component is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
