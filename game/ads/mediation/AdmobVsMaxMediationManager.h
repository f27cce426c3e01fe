#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/ads/mediation/InitNotice.h"
#include "game/ads/mediation/StructID.h"

namespace sdk {
class AdmobSdk;
class AdmobAppOpenAd;
class AdmobInterstitialAd;
class AdmobRewardedAd;
class MaxSdk;
struct MaxAdInfo;
}  // namespace sdk

// The mediation-mode-0 manager: AdMob against MAX. For interstitials and rewarded ads it keeps
// one ad loaded from each network; every MAX load is answered by an AdMob request for the unit
// whose floor lies just above MAX's revenue (x 1000, dollars per thousand) plus valueAdd, and a
// show picks the better of the two ready ads by their stored values. A rewarded request may be
// served by an interstitial worth at least as much, whose close then grants the reward. App-open
// comes from one network (typeOpenAd: 0 MAX, 1 AdMob), the banner from the one banner_type names.
//
// AdMob answers reach the handlers through the world's main-thread queue; MAX handlers are
// subscribed once per event however often the SDK is set up again.
class AdmobVsMaxMediationManager : public engine::Component {
 public:
  bool isInit = false;                   // AdMob initialised
  std::vector<StructID> listManualIDFA;  // AdMob interstitial units with floors, ascending
  std::vector<StructID> listManualIDRW;  // AdMob rewarded units with floors, ascending
  std::vector<StructID> listManualIDBN;  // not used
  std::optional<StructID> benchmarkFA;
  std::optional<StructID> benchmarkRW;
  float valueAdd = 0;  // dollars per thousand impressions
  std::string maxSDK;
  std::string idFAMax;
  std::string idRWMax;
  std::string idBNMax;
  std::string idOpenAds;
  std::string idOpenAdAdmob;
  bool initMax = false;  // MAX start-up has been started (never cleared)
  int typeOpenAd = 0;    // app-open source: 0 MAX, 1 AdMob, other: AdMob, never loaded
  bool initingMax = false;
  bool initingAdmob = false;
  bool InitSuccessMax = false;
  bool isShowingFALikeRW = false;  // the interstitial on screen stands in for a rewarded ad
  int countDestroyRWLessFA = 0;    // consecutive refreshes forced by a cheap rewarded ad
  int openAdsRetryAttempt = 0;     // never reset
  std::shared_ptr<sdk::AdmobAppOpenAd> appOpenAdAdmob;
  int interstitialRetryAttempt = 0;
  double faValueMax = 0;  // dollars per impression
  std::shared_ptr<sdk::AdmobInterstitialAd> interstitialAd;
  bool isLoadingFAAdmob = false;
  double valueFAAdmob = 0;  // floor of the AdMob interstitial unit last picked, per thousand
  int rewardedRetryAttempt = 0;
  double rwValueMax = 0;  // dollars per impression
  std::shared_ptr<sdk::AdmobRewardedAd> _rewardedAd;
  bool isLoadingRWAdmob = false;
  double valueRWAdmob = 0;  // floor of the AdMob rewarded unit last picked, per thousand
  bool isShowingBanner = false;

  double FaValueMax() const { return faValueMax; }
  double RwValueMax() const { return rwValueMax; }

  // Stores the texts and lists (sorted ascending), starts MAX unless started, starts AdMob.
  void Init(const std::string& maxSDK, const std::string& idFaMax, const std::string& idRWMax,
            const std::string& idBnMax, const std::string& idOpenAds,
            const std::string& idOpenAdsAdmob, int typeOpenAds,
            const std::vector<StructID>& structIDsFA, const std::vector<StructID>& structIDsRW,
            const std::vector<StructID>& structIDsBN, float valueadd,
            const std::optional<StructID>& benchmarkFA, const std::optional<StructID>& benchmarkRW);
  // As Init, but initialises MAX again on every call; AdMob only when neither up nor starting.
  void ReInit(const std::string& maxSDK, const std::string& idFaMax, const std::string& idRWMax,
              const std::string& idBnMax, const std::string& idOpenAds,
              const std::string& idOpenAdsAdmob, int typeOpenAds,
              const std::vector<StructID>& structIDsFA, const std::vector<StructID>& structIDsRW,
              const std::vector<StructID>& structIDsBN, float valueadd,
              const std::optional<StructID>& benchmarkFA,
              const std::optional<StructID>& benchmarkRW);
  // With isForce, or when either SDK is neither starting nor up, asks AdsControl to re-initialise.
  void ReInit(bool isForce);

  // ---- interstitials
  // MAX interstitial ready, or else AdMob interstitial ready.
  bool GetFA();
  // Shows the better ready interstitial; nothing while a full-screen ad is up.
  void ShowForceAds();
  void LoadInterstitial();
  // Asks AdMob for the unit picked for MAX value `v` (dollars per impression).
  void LoadInterstitialAdAdmob(double v, bool withBenchmark);
  // The AdMob unit for MAX value curV: the first floor at or above curV x 1000 + valueAdd (the
  // last when none is); empty when AdMob is down, loading or holds a ready ad.
  std::string GetIDFA(double curV);
  // As GetIDFA, offering the benchmark unit first.
  std::string GetIDFAWithBenchmark(double curV);
  void DestroyFAAdmob();
  // Reload after an AdMob interstitial was used: 0.3 s, destroy, 0.1 s (real time), then load
  // at the last floor plus valueAdd.
  engine::Routine CalLoadInter();

  // ---- rewarded
  // MAX rewarded ready, or else AdMob rewarded ready.
  bool CheckRewardReady();
  // Shows the better of the ready rewarded ads, or an interstitial worth at least as much.
  void ShowRewarded();
  // Shows the AdMob rewarded ad alone (not called by the game).
  void ShowAdRW();
  void LoadRewardedAd();
  void LoadRewardedAdMob(double x, bool withBenchmark);
  std::string GetIDRW(double curV);
  std::string GetIDRWWithBenchmark(double curV);
  void DestroyRWAdmob();
  engine::Routine CalLoadRW();

  // ---- app-open and banner
  void InitOpenAds();
  void LoadOpenAds();
  void LoadAppOpenAdAdmob();
  void ShowOpenAdIfReady();
  bool IsAdAvailableIpenAdAdmob() const;
  void InitializeBannerAds();
  void ShowBanner();
  void HiddenBanner();

  // The rewarded ad is worth less than this share of the interstitial: refresh it.
  static constexpr float K = 0.9f;

  // A full-screen ad is on screen that leaves the controller's isShowingAds clear: an
  // interstitial standing in for a rewarded ad when no rewarded ad was ready, or the AdMob
  // app-open ad.
  bool UnflaggedAdOnScreen() const { return unflaggedAdUp_; }

 private:
  bool unflaggedAdUp_ = false;
  sdk::MaxSdk* max() const;
  sdk::AdmobSdk* admob() const;
  void StartMax();
  void StartAdmob();
  void OnMaxInitialized(bool success);
  InitNotice maxNotice_{"MAX"}, admobNotice_{"AdMob"};
  void SetUpInterstitial();
  void SetUpRewarded();
  void RegisterInterstitialEvents(sdk::AdmobInterstitialAd& ad);
  void RegisterRewardedEvents(sdk::AdmobRewardedAd& ad);
  void RegisterAppOpenEvents(sdk::AdmobAppOpenAd& ad);
  void StoreLists(const std::vector<StructID>& fa, const std::vector<StructID>& rw, float add,
                  const std::optional<StructID>& bFA, const std::optional<StructID>& bRW);
  void RetryLater(const std::string& name, int attempt, void (AdmobVsMaxMediationManager::*load)());
  void ReportMax(const sdk::MaxAdInfo& info);
  bool MaxInterstitialReady() const;
  bool AdmobInterstitialReady() const;
  bool MaxRewardedReady() const;
  bool AdmobRewardedReady() const;
  // Wraps an AdMob callback so that it runs from the world's main-thread queue, and not at all
  // once this component is gone.
  template <class Fn>
  auto OnMain(Fn fn);
  template <class Event, class Handler>
  void Subscribe(Event& event, Handler handler);

  // What tells the interstitial and rewarded paths apart: their state, loads and log texts.
  struct Format;
  static const Format kInterstitial;
  static const Format kRewarded;
  // The MAX handlers of a full-screen format (MAX's `events` for it), then its first load.
  template <class Events>
  void SetUpFullScreen(Events& events, const Format& f);
  // The AdMob unit for MAX value curV (see GetIDFA), the benchmark first when asked.
  std::string PickAdmobUnit(const Format& f, double curV, bool withBenchmark);
  // Loads the AdMob ad picked for MAX value `v` into `slot`; `load` asks the SDK for it.
  template <class Ad, class Load>
  void LoadAdmob(const Format& f, double v, bool withBenchmark, std::shared_ptr<Ad>& slot,
                 Load load);
  template <class Ad>
  void RegisterFullScreenEvents(Ad& ad, const Format& f);
  // An AdMob ad closed or failed to show: the reward when an interstitial stood in for a
  // rewarded ad and was closed, then the common end and a reload after a pause.
  void EndAdmobFullScreen(const Format& f, bool closed);
  engine::Routine CalLoad(const Format* f);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
