#include "game/ads/mediation/AdmobVsMaxMediationManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/ads/mediation/AdmobBanner.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/mediation/FirebaseEvent.h"
#include "game/ads/mediation/FullScreenEnd_internal.h"
#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/MaxSdk.h"

namespace {

enum class Source { None, Max, Admob };

// The better of two ready ads by their stored values; ties go to AdMob.
Source better(bool maxReady, double maxValue, bool admobReady, double admobValue) {
  if (maxReady && admobReady) return maxValue > admobValue ? Source::Max : Source::Admob;
  if (maxReady) return Source::Max;
  if (admobReady) return Source::Admob;
  return Source::None;
}

// The walk over ascending floors: the first entry below the last whose floor is at or above
// `target`, else the last entry; null for an empty list.
const StructID* walk(const std::vector<StructID>& list, double target) {
  // With floors 1, 2, 4 and 8, a target of 2.5 picks 4 and a target of 2 picks 2. A target of 20
  // falls through to 8: the last floor is not compared, so a non-empty list gives a unit even when
  // no floor reaches the target.
  if (list.empty()) return nullptr;
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    if (target <= list[i].value) return &list[i];
  return &list.back();
}

// A benchmark counts only if it is present, has a unit id and a value other than -1, which marks
// it as unset. A target equal to its value is still covered.
bool benchmarkCovers(const std::optional<StructID>& benchmark, double target) {
  return benchmark && !benchmark->id.empty() && benchmark->value != -1 &&
         target <= benchmark->value;
}

void sortList(std::vector<StructID>& list) {
  if (!list.empty()) StructID::Sort(list);
}

std::string errorText(const std::optional<sdk::AdmobAdError>& error) {
  return error ? error->toString() : std::string();
}

}  // namespace

// Wraps a handler so that it runs on the main thread whichever thread the SDK calls from. The
// arguments are captured by value because the queued call outlives the callback. Whether the
// component still exists is checked when the queued call runs, not when it is posted, since the
// component may go away in between. The world is held by plain pointer and must outlive any
// pending SDK callback.
template <class Fn>
auto AdmobVsMaxMediationManager::OnMain(Fn fn) {
  std::weak_ptr<bool> alive = alive_;
  engine::World* w = &world();
  return [alive, w, fn](auto... args) {
    w->mainThread().post([alive, fn, args...] {
      if (!alive.expired()) fn(args...);
    });
  };
}

// One handler per event for this manager: setting up again replaces it instead of adding one.
template <class Event, class Handler>
void AdmobVsMaxMediationManager::Subscribe(Event& event, Handler handler) {
  // Unlike OnMain, this runs the handler directly on the thread that raises the event and passes
  // the arguments by reference, so a handler that needs them later has to copy them.
  std::weak_ptr<bool> alive = alive_;
  event.subscribeFor(this, [alive, handler](const auto&... args) {
    if (!alive.expired()) handler(args...);
  });
}

sdk::MaxSdk* AdmobVsMaxMediationManager::max() const {
  return world().service<sdk::MaxSdk>();
}

sdk::AdmobSdk* AdmobVsMaxMediationManager::admob() const {
  return world().service<sdk::AdmobSdk>();
}

// ---- start-up --------------------------------------------------------------------------------

void AdmobVsMaxMediationManager::Init(const std::string& key, const std::string& fa,
                                      const std::string& rw, const std::string& bn,
                                      const std::string& openAds, const std::string& openAdsAdmob,
                                      int typeOpenAds, const std::vector<StructID>& structIDsFA,
                                      const std::vector<StructID>& structIDsRW,
                                      const std::vector<StructID>& /*structIDsBN*/, float valueadd,
                                      const std::optional<StructID>& bFA,
                                      const std::optional<StructID>& bRW) {
  // The ids and typeOpenAd are stored before StartMax because it passes the key to the SDK, and
  // the initialised handler reads the rest.
  maxSDK = key;
  idFAMax = fa;
  idRWMax = rw;
  idBNMax = bn;
  idOpenAds = openAds;
  idOpenAdAdmob = openAdsAdmob;
  typeOpenAd = typeOpenAds;
  // A repeated Init does not start MAX again, because initMax stays set after the first attempt
  // whatever its result; ReInit is the way to start it again.
  if (!initMax) StartMax();
  StoreLists(structIDsFA, structIDsRW, valueadd, bFA, bRW);
  StartAdmob();
}

void AdmobVsMaxMediationManager::ReInit(const std::string& key, const std::string& fa,
                                        const std::string& rw, const std::string& bn,
                                        const std::string& openAds, const std::string& openAdsAdmob,
                                        int typeOpenAds, const std::vector<StructID>& structIDsFA,
                                        const std::vector<StructID>& structIDsRW,
                                        const std::vector<StructID>& /*structIDsBN*/,
                                        float valueadd, const std::optional<StructID>& bFA,
                                        const std::optional<StructID>& bRW) {
  maxSDK = key;
  idFAMax = fa;
  idRWMax = rw;
  idBNMax = bn;
  idOpenAds = openAds;
  idOpenAdAdmob = openAdsAdmob;
  typeOpenAd = typeOpenAds;
  // MAX is restarted on each call, which is harmless to its handlers because Subscribe replaces
  // them. AdMob is started only if it is neither up nor starting, so its loaded ads and loading
  // flags carry on.
  StartMax();
  StoreLists(structIDsFA, structIDsRW, valueadd, bFA, bRW);
  if (!isInit && !initingAdmob) StartAdmob();
}

void AdmobVsMaxMediationManager::ReInit(bool isForce) {
  // One network that is neither up nor starting is enough to ask for a new start, even if the
  // other works. The actual work goes through AdsControl, and without an instance nothing happens.
  if (isForce || (!initingMax && !InitSuccessMax) || (!initingAdmob && !isInit))
    if (AdsControl::Instance) AdsControl::Instance->ReInitMediation();
}

void AdmobVsMaxMediationManager::StoreLists(const std::vector<StructID>& fa,
                                            const std::vector<StructID>& rw, float add,
                                            const std::optional<StructID>& bFA,
                                            const std::optional<StructID>& bRW) {
  // The lists are copied and then sorted, as walk returns the first floor that fits and would pick
  // too high or too low in an unsorted list. The benchmarks stay outside the lists, so a plain
  // walk does not see them.
  listManualIDFA = fa;
  valueAdd = add;
  sortList(listManualIDFA);
  listManualIDRW = rw;
  sortList(listManualIDRW);
  benchmarkFA = bFA;
  benchmarkRW = bRW;
}

void AdmobVsMaxMediationManager::StartMax() {
  // Success is withdrawn until the SDK answers again, so during a restart initingMax alone tells
  // ReInit(bool) that MAX is still on its way.
  InitSuccessMax = false;
  initingMax = true;
  initMax = true;
  sdk::MaxSdk* sdk = max();
  if (!sdk) {
    world().log().error("MAX SDK is not available");
    return;
  }
  // The handler is attached before initializeSdk, so an answer that comes at once is not missed.
  Subscribe(sdk->onSdkInitialized, [this](const sdk::MaxSdkConfiguration& config) {
    OnMaxInitialized(config.isSuccessfullyInitialized);
  });
  sdk->setSdkKey(maxSDK);
  sdk->initializeSdk();
  // The lambda reads initingMax through this when the delay ends, so the check sees whether MAX
  // has answered by then. The delay runs in real time, apart from the game clock.
  invokeRealtime("MaxInitSilent", InitNotice::kSilentSeconds,
                 [this] { maxNotice_.checkSilent(world().log(), initingMax); });
}

// Sets up the MAX formats once the SDK is ready; nothing is loaded from MAX before this point.
// Privacy settings are handled after success and failure alike, and initingMax is cleared last, so
// the start counts as in progress throughout the set-up.
void AdmobVsMaxMediationManager::OnMaxInitialized(bool success) {
  AdsControl* control = AdsControl::Instance;
  if (success) {
    // App-open ads start here only when MAX serves them; for typeOpenAd 1 the AdMob start-up
    // handler does it.
    if (typeOpenAd == 0) InitOpenAds();
    SetUpInterstitial();
    SetUpRewarded();
    // The MAX banner is created only for banner_type 0. For type 1 the AdMob start-up handler
    // loads the other banner and sets isCanShowBanner instead.
    if (control && control->banner_type == 0) {
      InitializeBannerAds();
      control->isCanShowBanner = true;
    }
    InitSuccessMax = true;
  } else {
    InitSuccessMax = false;
    maxNotice_.failed(world().log());
  }
  if (control) control->ManagerExistingPrivacySettings();
  initingMax = false;
}

// Starts AdMob and, once it answers, whatever depends on it: the banner for banner_type 1 and
// app-open ads for typeOpenAd 1. Interstitials and rewarded ads are not loaded here; they wait for
// the next MAX load event, which supplies their price target.
void AdmobVsMaxMediationManager::StartAdmob() {
  sdk::AdmobSdk* sdk = admob();
  if (!sdk) {
    world().log().error("AdMob SDK is not available");
    return;
  }
  initingAdmob = true;
  // The status is copied into the queued call: the SDK's own lives only for the callback.
  auto done = OnMain([this](bool started) {
    if (started) {
      // isInit is set before the loads because the AdMob interstitial and rewarded loaders return
      // early without it.
      isInit = true;
      AdsControl* control = AdsControl::Instance;
      if (control && control->banner_type == 1) {
        if (control->admobBanner) control->admobBanner->LoadBannerAdMob();
        control->isCanShowBanner = true;
      }
      if (typeOpenAd == 1) InitOpenAds();
    } else {
      isInit = false;
      admobNotice_.failed(world().log());
    }
    initingAdmob = false;
  });
  // A null status counts as a failed start. Only the resulting bool crosses to the main thread.
  sdk->initialize(
      [done](const sdk::AdmobInitializationStatus* status) { done(status != nullptr); });
  invokeRealtime("AdmobInitSilent", InitNotice::kSilentSeconds,
                 [this] { admobNotice_.checkSilent(world().log(), initingAdmob); });
}

void AdmobVsMaxMediationManager::RetryLater(const std::string& name, int attempt,
                                            void (AdmobVsMaxMediationManager::*load)()) {
  // The delay doubles with each failure and then levels off: attempt 1 waits 2, attempt 3 waits 8,
  // and attempt 6 or later waits 64. The caller raises its counter before calling, so the first
  // retry does not use 2^0.
  invoke(name, std::pow(2.0, std::min(6, attempt)), [this, load] { (this->*load)(); });
}

void AdmobVsMaxMediationManager::ReportMax(const sdk::MaxAdInfo& info) {
  FirebaseEvent::LogEventAdsImpresstion(world(), AdRevenueSourceAdjust::applovin_max_sdk,
                                        info.adUnitIdentifier, info.placement, info.adFormat,
                                        info.revenue, "applovin_max_sdk");
}

// ---- readiness -------------------------------------------------------------------------------

bool AdmobVsMaxMediationManager::MaxInterstitialReady() const {
  sdk::MaxSdk* sdk = max();
  // initMax says only that a start was requested; whether an ad can be shown is left to the SDK's
  // answer for idFAMax.
  return initMax && sdk && sdk->isInterstitialReady(idFAMax);
}

bool AdmobVsMaxMediationManager::AdmobInterstitialReady() const {
  return interstitialAd && interstitialAd->canShowAd();
}

bool AdmobVsMaxMediationManager::MaxRewardedReady() const {
  sdk::MaxSdk* sdk = max();
  return sdk && sdk->isRewardedAdReady(idRWMax);
}

bool AdmobVsMaxMediationManager::AdmobRewardedReady() const {
  return isInit && _rewardedAd && _rewardedAd->canShowAd();
}

bool AdmobVsMaxMediationManager::GetFA() {
  return MaxInterstitialReady() || AdmobInterstitialReady();
}

bool AdmobVsMaxMediationManager::CheckRewardReady() {
  return MaxRewardedReady() || AdmobRewardedReady();
}

// ---- interstitials and rewarded ads --------------------------------------------------------

struct AdmobVsMaxMediationManager::Format {
  using M = AdmobVsMaxMediationManager;
  // Interstitials hand over to AdsControl's follow-up action when they end, and one closed
  // while standing in for a rewarded ad grants the reward.
  bool interstitial;
  const char* maxName;          // MAX's log lines: "<name> dismissed"...
  bool maxTellsAll;             // MAX's loads, displays and clicks logged too
  const char* admobName;        // AdMob's log lines: "<name> was clicked."...
  const char* admobLoading;     // logged as an AdMob load starts, or null
  const char* admobLoadFailed;  // logged before the error of an AdMob load
  const char* adFormat;         // the format of AdMob's impression events
  const char* retryName;        // the name the retry of a MAX load is called by
  int M::*retryAttempt;
  double M::*maxValue;
  double M::*admobValue;
  bool M::*loadingAdmob;
  const std::vector<StructID> M::*floors;
  const std::optional<StructID> M::*benchmark;
  bool (M::*admobReady)() const;
  void (M::*loadMax)();
  void (M::*loadAdmob)(double, bool);
  void (M::*destroyAdmob)();
};

const AdmobVsMaxMediationManager::Format AdmobVsMaxMediationManager::kInterstitial = {
    true,
    "Interstitial",
    false,
    "Interstitial ad",
    nullptr,
    "interstitial ad failed to load an ad with error : ",
    "interstitial",
    "LoadInterstitial",
    &AdmobVsMaxMediationManager::interstitialRetryAttempt,
    &AdmobVsMaxMediationManager::faValueMax,
    &AdmobVsMaxMediationManager::valueFAAdmob,
    &AdmobVsMaxMediationManager::isLoadingFAAdmob,
    &AdmobVsMaxMediationManager::listManualIDFA,
    &AdmobVsMaxMediationManager::benchmarkFA,
    &AdmobVsMaxMediationManager::AdmobInterstitialReady,
    &AdmobVsMaxMediationManager::LoadInterstitial,
    &AdmobVsMaxMediationManager::LoadInterstitialAdAdmob,
    &AdmobVsMaxMediationManager::DestroyFAAdmob,
};

const AdmobVsMaxMediationManager::Format AdmobVsMaxMediationManager::kRewarded = {
    false,
    "Rewarded ad",
    true,
    "Rewarded ad",
    "Loading the rewarded ad.",
    "Rewarded ad failed to load an ad with error : ",
    "rewarded",
    "LoadRewardedAd",
    &AdmobVsMaxMediationManager::rewardedRetryAttempt,
    &AdmobVsMaxMediationManager::rwValueMax,
    &AdmobVsMaxMediationManager::valueRWAdmob,
    &AdmobVsMaxMediationManager::isLoadingRWAdmob,
    &AdmobVsMaxMediationManager::listManualIDRW,
    &AdmobVsMaxMediationManager::benchmarkRW,
    &AdmobVsMaxMediationManager::AdmobRewardedReady,
    &AdmobVsMaxMediationManager::LoadRewardedAd,
    &AdmobVsMaxMediationManager::LoadRewardedAdMob,
    &AdmobVsMaxMediationManager::DestroyRWAdmob,
};

template <class Events>
void AdmobVsMaxMediationManager::SetUpFullScreen(Events& e, const Format& f) {
  const Format* fp = &f;
  Subscribe(e.onAdLoaded, [this, fp](const std::string&, const sdk::MaxAdInfo& info) {
    if (fp->maxTellsAll) world().log().info(std::string(fp->maxName) + " loaded");
    this->*fp->retryAttempt = 0;
    this->*fp->maxValue = info.revenue;
    (this->*fp->loadAdmob)(this->*fp->maxValue, false);
  });
  Subscribe(e.onAdLoadFailed, [this, fp](const std::string&, const sdk::MaxErrorInfo& error) {
    ++(this->*fp->retryAttempt);
    world().log().info(std::string(fp->maxName) + " failed to load with error code: " +
                       std::string(sdk::maxErrorCodeName(error.code)));
    RetryLater(fp->retryName, this->*fp->retryAttempt, fp->loadMax);
  });
  Subscribe(e.onAdDisplayFailed, [this, fp](const std::string&, const sdk::MaxErrorInfo& error,
                                            const sdk::MaxAdInfo&) {
    world().log().info(std::string(fp->maxName) + " failed to display with error code: " +
                       std::string(sdk::maxErrorCodeName(error.code)));
    if (fp->interstitial) unflaggedAdUp_ = false;
    mediation_detail::endFullScreen(fp->interstitial, [this, fp] { (this->*fp->loadMax)(); });
  });
  Subscribe(e.onAdDisplayed, [this, fp](const std::string&, const sdk::MaxAdInfo&) {
    if (fp->maxTellsAll) world().log().info(std::string(fp->maxName) + " displayed");
  });
  if (f.maxTellsAll)
    Subscribe(e.onAdClicked, [this, fp](const std::string&, const sdk::MaxAdInfo&) {
      world().log().info(std::string(fp->maxName) + " clicked");
    });
  Subscribe(e.onAdHidden, [this, fp](const std::string&, const sdk::MaxAdInfo&) {
    world().log().info(std::string(fp->maxName) + " dismissed");
    AdsControl* control = AdsControl::Instance;
    if (fp->interstitial && control && isShowingFALikeRW) control->isGetReward = true;
    if (fp->interstitial) unflaggedAdUp_ = false;
    mediation_detail::endFullScreen(fp->interstitial, [this, fp] { (this->*fp->loadMax)(); });
  });
  Subscribe(e.onAdRevenuePaid,
            [this](const std::string&, const sdk::MaxAdInfo& info) { ReportMax(info); });
}

std::string AdmobVsMaxMediationManager::PickAdmobUnit(const Format& f, double curV,
                                                      bool withBenchmark) {
  if (!isInit || this->*f.loadingAdmob || (this->*f.admobReady)()) return {};
  const double target = curV * 1000 + valueAdd;
  const std::optional<StructID>& benchmark = this->*f.benchmark;
  if (withBenchmark && benchmarkCovers(benchmark, target)) {
    this->*f.admobValue = benchmark->value;
    return benchmark->id;
  }
  const StructID* pick = walk(this->*f.floors, target);
  if (!pick) return {};
  this->*f.admobValue = pick->value;
  return pick->id;
}

template <class Ad, class Load>
void AdmobVsMaxMediationManager::LoadAdmob(const Format& f, double v, bool withBenchmark,
                                           std::shared_ptr<Ad>& slot, Load load) {
  if (!isInit || this->*f.loadingAdmob) return;
  const std::string id = PickAdmobUnit(f, v, withBenchmark);
  sdk::AdmobSdk* sdk = admob();
  if (id.empty() || !sdk) return;
  this->*f.loadingAdmob = true;
  (this->*f.destroyAdmob)();
  if (f.admobLoading) world().log().info(f.admobLoading);
  const Format* fp = &f;
  std::shared_ptr<Ad>* to = &slot;
  auto done =
      OnMain([this, fp, to](std::shared_ptr<Ad> ad, std::optional<sdk::AdmobAdError> error) {
        this->*fp->loadingAdmob = false;
        if (!ad || error) {
          world().log().error(fp->admobLoadFailed + errorText(error));
          return;
        }
        world().log().info(std::string(fp->admobName) +
                           " loaded with response : " + ad->getResponseInfo().toString());
        *to = ad;
        RegisterFullScreenEvents(*ad, *fp);
      });
  load(*sdk, id, done);
}

template <class Ad>
void AdmobVsMaxMediationManager::RegisterFullScreenEvents(Ad& ad, const Format& f) {
  const Format* fp = &f;
  const std::string name = f.admobName;
  ad.onAdPaid.subscribe(OnMain([this, fp](sdk::AdmobAdValue value) {
    FirebaseEvent::LogEventAdsImpresstion(
        world(), AdRevenueSourceAdjust::admob_sdk, "", "", fp->adFormat,
        static_cast<double>(value.value) / 1000000.0, "admob_sdk");
  }));
  ad.onAdImpressionRecorded.subscribe(
      OnMain([this, name] { world().log().info(name + " recorded an impression."); }));
  ad.onAdClicked.subscribe(OnMain([this, name] { world().log().info(name + " was clicked."); }));
  ad.onAdFullScreenContentOpened.subscribe(
      OnMain([this, name] { world().log().info(name + " full screen content opened."); }));
  ad.onAdFullScreenContentClosed.subscribe(OnMain([this, fp, name] {
    world().log().info(name + " full screen content closed.");
    EndAdmobFullScreen(*fp, true);
  }));
  ad.onAdFullScreenContentFailed.subscribe(OnMain([this, fp, name](sdk::AdmobAdError error) {
    world().log().error(name +
                        " failed to open full screen content with error : " + error.toString());
    EndAdmobFullScreen(*fp, false);
  }));
}

void AdmobVsMaxMediationManager::EndAdmobFullScreen(const Format& f, bool closed) {
  AdsControl* control = AdsControl::Instance;
  if (closed && f.interstitial && control && isShowingFALikeRW) control->isGetReward = true;
  if (f.interstitial) unflaggedAdUp_ = false;
  const Format* fp = &f;
  mediation_detail::endFullScreen(f.interstitial, [this, fp] { startRoutine(CalLoad(fp)); });
}

// Reload after an AdMob ad was used: 0.3 s, destroy, 0.1 s (real time), then load at the last
// floor plus valueAdd.
engine::Routine AdmobVsMaxMediationManager::CalLoad(const Format* f) {
  if (!isInit || this->*f->loadingAdmob) co_return;
  this->*f->loadingAdmob = true;
  co_await engine::waitRealSeconds(0.3);
  (this->*f->destroyAdmob)();
  co_await engine::waitRealSeconds(0.1);
  this->*f->loadingAdmob = false;
  (this->*f->loadAdmob)(this->*f->admobValue / 1000, true);
}

// ---- interstitials ---------------------------------------------------------------------------

void AdmobVsMaxMediationManager::SetUpInterstitial() {
  SetUpFullScreen(max()->interstitial, kInterstitial);
  LoadInterstitial();
}

void AdmobVsMaxMediationManager::LoadInterstitial() {
  if (sdk::MaxSdk* sdk = max()) sdk->loadInterstitial(idFAMax);
}

std::string AdmobVsMaxMediationManager::GetIDFA(double curV) {
  return PickAdmobUnit(kInterstitial, curV, false);
}

std::string AdmobVsMaxMediationManager::GetIDFAWithBenchmark(double curV) {
  return PickAdmobUnit(kInterstitial, curV, true);
}

void AdmobVsMaxMediationManager::LoadInterstitialAdAdmob(double v, bool withBenchmark) {
  LoadAdmob(kInterstitial, v, withBenchmark, interstitialAd,
            [](sdk::AdmobSdk& sdk, const std::string& id, const auto& done) {
              sdk.loadInterstitialAd(id, sdk::AdmobRequest{}, done);
            });
}

engine::Routine AdmobVsMaxMediationManager::CalLoadInter() {
  return CalLoad(&kInterstitial);
}

void AdmobVsMaxMediationManager::DestroyFAAdmob() {
  if (!interstitialAd) return;
  interstitialAd->destroy();
  interstitialAd.reset();
}

void AdmobVsMaxMediationManager::ShowForceAds() {
  AdsControl* control = AdsControl::Instance;
  if (!control || control->isShowingAds) return;
  // Cleared so that closing this ad grants no reward; ShowRewarded sets it when an interstitial
  // stands in for a rewarded ad.
  isShowingFALikeRW = false;
  const Source pick =
      better(MaxInterstitialReady(), faValueMax, AdmobInterstitialReady(), valueFAAdmob);
  if (pick == Source::None) return;
  // Set only once a source is known to be ready, because the close and display-failure handlers
  // are what clear it. With nothing ready it would stay set and block later ads.
  control->isShowingAds = true;
  if (pick == Source::Max)
    max()->showInterstitial(idFAMax);
  else
    interstitialAd->show();
  FirebaseEvent::LogFAADsCount(world());
}

// ---- rewarded --------------------------------------------------------------------------------

void AdmobVsMaxMediationManager::SetUpRewarded() {
  sdk::MaxSdk& sdk = *max();
  SetUpFullScreen(sdk.rewarded, kRewarded);
  Subscribe(sdk.rewarded.onAdReceivedReward,
            [](const std::string&, const sdk::MaxReward&, const sdk::MaxAdInfo&) {
              if (AdsControl::Instance) AdsControl::Instance->isGetReward = true;
            });
  LoadRewardedAd();
}

void AdmobVsMaxMediationManager::LoadRewardedAd() {
  if (sdk::MaxSdk* sdk = max()) sdk->loadRewardedAd(idRWMax);
}

std::string AdmobVsMaxMediationManager::GetIDRW(double curV) {
  return PickAdmobUnit(kRewarded, curV, false);
}

std::string AdmobVsMaxMediationManager::GetIDRWWithBenchmark(double curV) {
  return PickAdmobUnit(kRewarded, curV, true);
}

void AdmobVsMaxMediationManager::LoadRewardedAdMob(double x, bool withBenchmark) {
  LoadAdmob(kRewarded, x, withBenchmark, _rewardedAd,
            [](sdk::AdmobSdk& sdk, const std::string& id, const auto& done) {
              sdk.loadRewardedAd(id, sdk::AdmobRequest{}, done);
            });
}

engine::Routine AdmobVsMaxMediationManager::CalLoadRW() {
  return CalLoad(&kRewarded);
}

void AdmobVsMaxMediationManager::DestroyRWAdmob() {
  if (!_rewardedAd) return;
  _rewardedAd->destroy();
  _rewardedAd.reset();
}

void AdmobVsMaxMediationManager::ShowRewarded() {
  AdsControl* control = AdsControl::Instance;
  if (!control) return;
  const bool maxRW = MaxRewardedReady(), admobRW = AdmobRewardedReady();
  const bool maxFA = MaxInterstitialReady(), admobFA = AdmobInterstitialReady();
  const Source r = better(maxRW, rwValueMax, admobRW, valueRWAdmob);
  const Source i = better(maxFA, faValueMax, admobFA, valueFAAdmob);
  const double vR = r == Source::Max ? rwValueMax : valueRWAdmob;
  const double vI = i == Source::Max ? faValueMax : valueFAAdmob;
  auto showInterstitial = [&] {
    isShowingFALikeRW = true;
    if (i == Source::Max)
      max()->showInterstitial(idFAMax);
    else
      interstitialAd->show();
  };
  if (r != Source::None) {
    control->isShowingAds = true;
    if (i == Source::None || vR > vI) {
      countDestroyRWLessFA = 0;
      if (r == Source::Max) {
        max()->showRewardedAd(idRWMax);
      } else {
        _rewardedAd->show(OnMain([](sdk::AdmobReward) {
          if (AdsControl::Instance) AdsControl::Instance->isGetReward = true;
        }));
      }
      FirebaseEvent::LogRwADsCount(world());
      return;
    }
    // A ratio that is not a number is not below K.
    if (vR / vI < static_cast<double>(K) && countDestroyRWLessFA <= 3) {
      ++countDestroyRWLessFA;
      DestroyRWAdmob();
      LoadRewardedAd();
    }
    showInterstitial();
    FirebaseEvent::LogRwFAADsCount(world());
    return;
  }
  if (i == Source::None) return;
  unflaggedAdUp_ = true;
  showInterstitial();
  if (maxFA && admobFA && i == Source::Max)
    FirebaseEvent::LogRwADsCount(world());
  else
    FirebaseEvent::LogRwFAADsCount(world());
}

// Shows the AdMob rewarded ad only, without comparing it with MAX or any interstitial.
void AdmobVsMaxMediationManager::ShowAdRW() {
  AdsControl* control = AdsControl::Instance;
  if (control && control->isShowingAds) return;
  if (!AdmobRewardedReady()) {
    world().log().error("RW ad is not ready yet.");
    return;
  }
  world().log().info("Showing Rw ad.");
  if (control) control->isShowingAds = true;
  _rewardedAd->show(OnMain([](sdk::AdmobReward) {
    if (AdsControl::Instance) AdsControl::Instance->isGetReward = true;
  }));
}

// ---- app-open --------------------------------------------------------------------------------

void AdmobVsMaxMediationManager::InitOpenAds() {
  if (typeOpenAd == 0) {
    sdk::MaxSdk& sdk = *max();
    auto& e = sdk.appOpen;
    Subscribe(e.onAdLoaded, [](const std::string&, const sdk::MaxAdInfo&) {
      if (AdsControl::Instance) AdsControl::Instance->isLoadOpenAdsDone = true;
    });
    Subscribe(e.onAdHidden, [this](const std::string&, const sdk::MaxAdInfo&) {
      if (AdsControl::Instance) AdsControl::Instance->isShowingAds = false;
      LoadOpenAds();
    });
    Subscribe(e.onAdRevenuePaid,
              [this](const std::string&, const sdk::MaxAdInfo& info) { ReportMax(info); });
    Subscribe(e.onAdDisplayed, [](const std::string&, const sdk::MaxAdInfo&) {});
    Subscribe(e.onAdDisplayFailed,
              [this](const std::string&, const sdk::MaxErrorInfo&, const sdk::MaxAdInfo&) {
                if (AdsControl::Instance) AdsControl::Instance->isShowingAds = false;
                LoadOpenAds();
              });
    Subscribe(e.onAdLoadFailed, [this](const std::string&, const sdk::MaxErrorInfo&) {
      // Set on failure too: the flag means that a load attempt has finished, not that an ad is
      // ready, so code waiting on it is not held up by a failed load.
      if (AdsControl::Instance) AdsControl::Instance->isLoadOpenAdsDone = true;
      ++openAdsRetryAttempt;
      RetryLater("LoadOpenAds", openAdsRetryAttempt, &AdmobVsMaxMediationManager::LoadOpenAds);
    });
  }
  LoadOpenAds();
}

// Reads typeOpenAd on each call, so a retry queued before a ReInit loads from the network selected
// by then.
void AdmobVsMaxMediationManager::LoadOpenAds() {
  if (typeOpenAd != 0) {
    LoadAppOpenAdAdmob();
    return;
  }
  if (sdk::MaxSdk* sdk = max()) sdk->loadAppOpenAd(idOpenAds);
}

void AdmobVsMaxMediationManager::LoadAppOpenAdAdmob() {
  // The previous ad is released before the SDK is looked up, so after this call there is nothing
  // to show until a new load succeeds.
  if (appOpenAdAdmob) {
    appOpenAdAdmob->destroy();
    appOpenAdAdmob.reset();
  }
  sdk::AdmobSdk* sdk = admob();
  if (!sdk) return;
  using Ad = std::shared_ptr<sdk::AdmobAppOpenAd>;
  auto done = OnMain([this](Ad ad, std::optional<sdk::AdmobAdError> error) {
    AdsControl* control = AdsControl::Instance;
    if (ad && !error) {
      world().log().info("App open ad loaded with response : " + ad->getResponseInfo().toString());
      if (control) control->isLoadOpenAdsDone = true;
      appOpenAdAdmob = ad;
      RegisterAppOpenEvents(*ad);
      return;
    }
    world().log().error("app open ad failed to load an ad with error : " + errorText(error));
    ++openAdsRetryAttempt;
    // The retry goes back through LoadOpenAds with the same growing delay as the MAX formats.
    RetryLater("LoadOpenAds", openAdsRetryAttempt, &AdmobVsMaxMediationManager::LoadOpenAds);
    if (control) control->isLoadOpenAdsDone = true;
  });
  sdk->loadAppOpenAd(idOpenAdAdmob, sdk::AdmobRequest{}, done);
}

void AdmobVsMaxMediationManager::RegisterAppOpenEvents(sdk::AdmobAppOpenAd& ad) {
  ad.onAdPaid.subscribe(OnMain([this](sdk::AdmobAdValue value) {
    FirebaseEvent::LogEventAdsImpresstion(world(), AdRevenueSourceAdjust::admob_sdk, "", "",
                                          "appopen", static_cast<double>(value.value) / 1000000.0,
                                          "admob_sdk");
    world().log().info("App open ad paid " + std::to_string(value.value) + " " +
                       value.currencyCode + ".");
  }));
  ad.onAdImpressionRecorded.subscribe(
      OnMain([this] { world().log().info("App open ad recorded an impression."); }));
  ad.onAdClicked.subscribe(OnMain([this] { world().log().info("App open ad was clicked."); }));
  ad.onAdFullScreenContentOpened.subscribe(
      OnMain([this] { world().log().info("App open ad full screen content opened."); }));
  ad.onAdFullScreenContentClosed.subscribe(OnMain([this] {
    world().log().info("App open ad full screen content closed.");
    if (AdsControl::Instance) AdsControl::Instance->isShowingAds = false;
    unflaggedAdUp_ = false;
    LoadOpenAds();
  }));
  ad.onAdFullScreenContentFailed.subscribe(OnMain([this](sdk::AdmobAdError error) {
    world().log().error("App open ad failed to open full screen content with error : " +
                        error.toString());
    if (AdsControl::Instance) AdsControl::Instance->isShowingAds = false;
    unflaggedAdUp_ = false;
    LoadOpenAds();
  }));
}

bool AdmobVsMaxMediationManager::IsAdAvailableIpenAdAdmob() const {
  return appOpenAdAdmob && appOpenAdAdmob->canShowAd();
}

void AdmobVsMaxMediationManager::ShowOpenAdIfReady() {
  AdsControl* control = AdsControl::Instance;
  if (!control || control->isShowingAds) return;
  if (typeOpenAd != 0) {
    // The AdMob app-open ad does not mark itself as on screen.
    if (IsAdAvailableIpenAdAdmob()) {
      unflaggedAdUp_ = true;
      appOpenAdAdmob->show();
    }
    return;
  }
  sdk::MaxSdk* sdk = max();
  if (!sdk || !sdk->isAppOpenAdReady(idOpenAds)) return;
  control->isShowingAds = true;
  sdk->showAppOpenAd(idOpenAds);
}

// ---- banner ----------------------------------------------------------------------------------

void AdmobVsMaxMediationManager::InitializeBannerAds() {
  sdk::MaxSdk& sdk = *max();
  auto& e = sdk.banner;
  Subscribe(e.onAdLoaded, [](const std::string&, const sdk::MaxAdInfo&) {});
  Subscribe(e.onAdLoadFailed, [](const std::string&, const sdk::MaxErrorInfo&) {});
  Subscribe(e.onAdClicked, [](const std::string&, const sdk::MaxAdInfo&) {});
  Subscribe(e.onAdRevenuePaid,
            [this](const std::string&, const sdk::MaxAdInfo& info) { ReportMax(info); });
  sdk.createBanner(idBNMax, sdk::MaxBannerPosition::BottomCenter);
  sdk.setBannerExtraParameter(idBNMax, "adaptive_baner", "true");
  sdk.hideBanner(idBNMax);
  // Keeps the flag in step with the hidden banner; if it were still true after a restart,
  // ShowBanner would return without showing anything.
  isShowingBanner = false;
}

void AdmobVsMaxMediationManager::ShowBanner() {
  if (isShowingBanner) return;
  isShowingBanner = true;
  AdsControl* control = AdsControl::Instance;
  // Without AdsControl the MAX banner is used, as for banner_type 0. HiddenBanner makes the same
  // choice, so banner_type should not change while a banner is showing, or the hide would reach
  // the other network.
  if (control && control->banner_type != 0) {
    if (control->admobBanner) control->admobBanner->ShowAdmobBanner();
  } else if (sdk::MaxSdk* sdk = max()) {
    sdk->showBanner(idBNMax);
  }
}

void AdmobVsMaxMediationManager::HiddenBanner() {
  // Skips the call when no show is recorded, so repeated hides do not reach either SDK.
  if (!isShowingBanner) return;
  isShowingBanner = false;
  AdsControl* control = AdsControl::Instance;
  if (control && control->banner_type != 0) {
    if (control->admobBanner) control->admobBanner->HiddenAdmobBanner();
  } else if (sdk::MaxSdk* sdk = max()) {
    sdk->hideBanner(idBNMax);
  }
}
