#include "game/ads/mediation/MaxMediation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/mediation/FirebaseEvent.h"
#include "game/ads/mediation/FullScreenEnd_internal.h"
#include "sdk/ads/MaxSdk.h"

// Wraps a handler so that it runs only while alive_ exists. The wrapper must hold a weak_ptr: a
// shared_ptr copy inside the SDK's event would keep the flag alive after the component is gone,
// and the handler would then use a dead `this`.
template <class Event, class Handler>
void MaxMediation::Subscribe(Event& event, Handler handler) {
  std::weak_ptr<bool> alive = alive_;
  event.subscribe([alive, handler](const auto&... args) {
    if (!alive.expired()) handler(args...);
  });
}

sdk::MaxSdk* MaxMediation::sdk() const {
  return world().service<sdk::MaxSdk>();
}

void MaxMediation::Init(const std::string& key, const std::string& fa, const std::string& rw,
                        const std::string& bn, const std::string& openAds) {
  // The ids are stored before the start because the SetUp methods read them once the SDK answers.
  // On a later call the new ids apply to the next load, ready check or show, but the key is not
  // handed to the SDK again.
  maxSDK = key;
  idFAMax = fa;
  idRWMax = rw;
  idBNMax = bn;
  idOpenAds = openAds;
  if (!initMax) StartSdk();
}

void MaxMediation::ReInit(const std::string& key, const std::string& fa, const std::string& rw,
                          const std::string& bn, const std::string& openAds) {
  Init(key, fa, rw, bn, openAds);
}

bool MaxMediation::ReInit(bool isForce) {
  // After a start-up that reported failure both flags are false, so even an unforced call goes on
  // to AdsControl.
  if (!isForce && (initingMax || InitSuccessMax)) return true;
  if (AdsControl::Instance) AdsControl::Instance->ReInitMediation();
  return false;
}

void MaxMediation::StartSdk() {
  initMax = true;
  initingMax = true;
  sdk::MaxSdk* max = sdk();
  if (!max) {
    world().log().error("MAX SDK is not available");
    return;
  }
  // Subscribed before initializeSdk, so an answer that arrives during that call is not missed.
  Subscribe(max->onSdkInitialized, [this](const sdk::MaxSdkConfiguration& config) {
    if (config.isSuccessfullyInitialized) {
      // Each SetUp method adds its own handlers, so it must run once; a second run would, for
      // example, report each paid impression twice. StartSdk is kept to one run by initMax.
      SetUpOpenAds();
      SetUpInterstitial();
      SetUpRewarded();
      // The banner is created only for banner_type 0, and isCanShowBanner is raised after it
      // exists.
      if (AdsControl::Instance && AdsControl::Instance->banner_type == 0) {
        SetUpBanner();
        AdsControl::Instance->isCanShowBanner = true;
      }
      InitSuccessMax = true;
    } else {
      InitSuccessMax = false;
    }
    if (!config.isSuccessfullyInitialized) initNotice_.failed(world().log());
    if (AdsControl::Instance) AdsControl::Instance->ManagerExistingPrivacySettings();
    // Cleared last, so until the set-up and privacy steps are done ReInit(false) still counts the
    // SDK as starting.
    initingMax = false;
  });
  max->setSdkKey(maxSDK);
  max->initializeSdk();
  // The lambda reads initingMax when it fires, not when it is scheduled, so an answer within the
  // ten seconds keeps it quiet.
  invokeRealtime("MaxInitSilent", InitNotice::kSilentSeconds,
                 [this] { initNotice_.checkSilent(world().log(), initingMax); });
}

// Runs `load` on this object after a delay that doubles with each attempt and stops growing at the
// sixth: attempt 1 waits 2 s, attempt 3 waits 8 s, and attempts 6 and above wait 64 s.
void MaxMediation::RetryLater(const std::string& name, int attempt, void (MaxMediation::*load)()) {
  const double delay = std::pow(2.0, std::min(6, attempt));
  invoke(name, delay, [this, load] { (this->*load)(); });
}

// App-open revenue is reported with the SDK's own name as the ad source; the other formats name
// the network that filled the ad.
void MaxMediation::ReportRevenue(const sdk::MaxAdInfo& info, bool openAds) {
  FirebaseEvent::LogEventAdsImpresstion(
      world(), AdRevenueSourceAdjust::applovin_max_sdk, info.adUnitIdentifier, info.placement,
      info.adFormat, info.revenue, openAds ? "applovin_max_sdk" : info.networkName);
}

// ---- interstitial and rewarded ----------------------------------------------------------------

struct MaxMediation::Format {
  bool interstitial;  // ends hand over to AdsControl's follow-up action
  const char* name;   // the log lines: "<name> dismissed"...
  bool tellsAll;      // loads, displays and clicks logged too
  const char* retryName;
  int MaxMediation::*retryAttempt;
  double MaxMediation::*value;
  void (MaxMediation::*load)();
};

const MaxMediation::Format MaxMediation::kInterstitial = {
    true,
    "Interstitial",
    false,
    "LoadInterstitial",
    &MaxMediation::interstitialRetryAttempt,
    &MaxMediation::faValue,
    &MaxMediation::LoadInterstitial,
};

const MaxMediation::Format MaxMediation::kRewarded = {
    false,
    "Rewarded ad",
    true,
    "LoadRewardedAd",
    &MaxMediation::rewardedRetryAttempt,
    &MaxMediation::rwValue,
    &MaxMediation::LoadRewardedAd,
};

template <class Events>
void MaxMediation::SetUpFullScreen(Events& e, const Format& f) {
  const Format* fp = &f;
  Subscribe(e.onAdLoaded, [this, fp](const std::string&, const sdk::MaxAdInfo& info) {
    if (fp->tellsAll) world().log().info(std::string(fp->name) + " loaded");
    this->*fp->retryAttempt = 0;
    this->*fp->value = info.revenue;
  });
  Subscribe(e.onAdLoadFailed, [this, fp](const std::string&, const sdk::MaxErrorInfo& error) {
    ++(this->*fp->retryAttempt);
    RetryLater(fp->retryName, this->*fp->retryAttempt, fp->load);
    world().log().info(std::string(fp->name) + " failed to load with error code: " +
                       std::string(sdk::maxErrorCodeName(error.code)));
  });
  Subscribe(e.onAdDisplayFailed, [this, fp](const std::string&, const sdk::MaxErrorInfo& error,
                                            const sdk::MaxAdInfo&) {
    world().log().info(std::string(fp->name) + " failed to display with error code: " +
                       std::string(sdk::maxErrorCodeName(error.code)));
    mediation_detail::endFullScreen(fp->interstitial, [this, fp] { (this->*fp->load)(); });
  });
  if (f.tellsAll) {
    Subscribe(e.onAdDisplayed, [this, fp](const std::string&, const sdk::MaxAdInfo&) {
      world().log().info(std::string(fp->name) + " displayed");
    });
    Subscribe(e.onAdClicked, [this, fp](const std::string&, const sdk::MaxAdInfo&) {
      world().log().info(std::string(fp->name) + " clicked");
    });
  }
  Subscribe(e.onAdHidden, [this, fp](const std::string&, const sdk::MaxAdInfo&) {
    world().log().info(std::string(fp->name) + " dismissed");
    mediation_detail::endFullScreen(fp->interstitial, [this, fp] { (this->*fp->load)(); });
  });
  Subscribe(e.onAdRevenuePaid,
            [this](const std::string&, const sdk::MaxAdInfo& info) { ReportRevenue(info, false); });
}

void MaxMediation::SetUpInterstitial() {
  SetUpFullScreen(sdk()->interstitial, kInterstitial);
  LoadInterstitial();
}

void MaxMediation::LoadInterstitial() {
  if (sdk::MaxSdk* max = sdk()) max->loadInterstitial(idFAMax);
}

void MaxMediation::SetUpRewarded() {
  sdk::MaxSdk& max = *sdk();
  SetUpFullScreen(max.rewarded, kRewarded);
  Subscribe(max.rewarded.onAdReceivedReward,
            [](const std::string&, const sdk::MaxReward&, const sdk::MaxAdInfo&) {
              if (AdsControl::Instance) AdsControl::Instance->isGetReward = true;
            });
  LoadRewardedAd();
}

void MaxMediation::LoadRewardedAd() {
  if (sdk::MaxSdk* max = sdk()) max->loadRewardedAd(idRWMax);
}

// ---- app-open --------------------------------------------------------------------------------

void MaxMediation::SetUpOpenAds() {
  sdk::MaxSdk& max = *sdk();
  auto& e = max.appOpen;
  Subscribe(e.onAdLoaded, [](const std::string&, const sdk::MaxAdInfo&) {
    if (AdsControl::Instance) AdsControl::Instance->isLoadOpenAdsDone = true;
  });
  Subscribe(e.onAdLoadFailed, [this](const std::string&, const sdk::MaxErrorInfo&) {
    // Successful loads do not lower this count, so from the sixth failure of the run onwards each
    // retry waits 64 s.
    ++openAdsRetryAttempt;
    RetryLater("LoadOpenAds", openAdsRetryAttempt, &MaxMediation::LoadOpenAds);
  });
  Subscribe(e.onAdDisplayFailed,
            [this](const std::string&, const sdk::MaxErrorInfo&, const sdk::MaxAdInfo&) {
              if (AdsControl* control = AdsControl::Instance) {
                // A failed show also marks the app-open load as done, as a successful load does; a
                // failed load does not.
                control->isLoadOpenAdsDone = true;
                control->isShowingAds = false;
              }
              LoadOpenAds();
            });
  Subscribe(e.onAdHidden, [this](const std::string&, const sdk::MaxAdInfo&) {
    if (AdsControl::Instance) AdsControl::Instance->isShowingAds = false;
    LoadOpenAds();
  });
  Subscribe(e.onAdRevenuePaid,
            [this](const std::string&, const sdk::MaxAdInfo& info) { ReportRevenue(info, true); });
  LoadOpenAds();
}

void MaxMediation::LoadOpenAds() {
  if (sdk::MaxSdk* max = sdk()) max->loadAppOpenAd(idOpenAds);
}

// ---- banner ----------------------------------------------------------------------------------

void MaxMediation::SetUpBanner() {
  sdk::MaxSdk& max = *sdk();
  auto& e = max.banner;
  Subscribe(e.onAdLoaded, [](const std::string&, const sdk::MaxAdInfo&) {});
  Subscribe(e.onAdLoadFailed, [](const std::string&, const sdk::MaxErrorInfo&) {});
  Subscribe(e.onAdClicked, [](const std::string&, const sdk::MaxAdInfo&) {});
  Subscribe(e.onAdRevenuePaid,
            [this](const std::string&, const sdk::MaxAdInfo& info) { ReportRevenue(info, false); });
  // The banner is created first, since the parameter and the hide call refer to it by id. It
  // starts hidden, and isShowingBanner is set to match, so the first ShowBanner call gets through.
  max.createBanner(idBNMax, sdk::MaxBannerPosition::BottomCenter);
  max.setBannerExtraParameter(idBNMax, "adaptive_baner", "true");
  max.hideBanner(idBNMax);
  isShowingBanner = false;
}

// ---- queries and shows -----------------------------------------------------------------------

double MaxMediation::GetFA() {
  sdk::MaxSdk* max = sdk();
  // The whole && chain is the condition, so -1 comes back when the SDK was not started, is absent
  // or has no ready ad. That keeps the faValue of an ad already shown from being taken for a
  // current one.
  return initMax && max && max->isInterstitialReady(idFAMax) ? faValue : -1;
}

double MaxMediation::GetRW() {
  sdk::MaxSdk* max = sdk();
  return initMax && max && max->isRewardedAdReady(idRWMax) ? rwValue : -1;
}

bool MaxMediation::CheckRewardReady() {
  sdk::MaxSdk* max = sdk();
  return max && max->isRewardedAdReady(idRWMax);
}

void MaxMediation::ShowForceAds() {
  AdsControl* control = AdsControl::Instance;
  sdk::MaxSdk* max = sdk();
  if (!control || !max || control->isShowingAds || !max->isInterstitialReady(idFAMax)) return;
  // Set before the show call, so a display failure reported during that call clears it afterwards
  // instead of being overwritten. The count that follows records the request, not a confirmed
  // display.
  control->isShowingAds = true;
  max->showInterstitial(idFAMax);
  FirebaseEvent::LogFAADsCount(world());
}

void MaxMediation::ShowRewarded() {
  AdsControl* control = AdsControl::Instance;
  sdk::MaxSdk* max = sdk();
  if (!control || !max || !max->isRewardedAdReady(idRWMax)) return;
  // Cleared again by onAdHidden or onAdDisplayFailed. The reward is signalled separately, through
  // isGetReward.
  control->isShowingAds = true;
  max->showRewardedAd(idRWMax);
  FirebaseEvent::LogRwADsCount(world());
}

// Refuses while another ad is up, like ShowForceAds, but logs no show count.
void MaxMediation::ShowOpenAdIfReady() {
  AdsControl* control = AdsControl::Instance;
  sdk::MaxSdk* max = sdk();
  if (!control || !max || control->isShowingAds || !max->isAppOpenAdReady(idOpenAds)) return;
  control->isShowingAds = true;
  max->showAppOpenAd(idOpenAds);
}

void MaxMediation::ShowBanner() {
  // Repeated calls stop here, so the SDK hears only of changes between hidden and shown;
  // HiddenBanner does the same in reverse.
  if (isShowingBanner) return;
  isShowingBanner = true;
  if (sdk::MaxSdk* max = sdk()) max->showBanner(idBNMax);
}

void MaxMediation::HiddenBanner() {
  if (!isShowingBanner) return;
  isShowingBanner = false;
  if (sdk::MaxSdk* max = sdk()) max->hideBanner(idBNMax);
}
