/*
 * Loads, shows and pays for ads by unit id. The three full-screen formats share load, ready and
 * show, indexed by Format, while each banner runs its own chain of load, answer and refresh.
 * initializeSdk must succeed before loads are accepted. Answers are delayed through later and
 * nextFrame, which drop them once the object is gone; a ledger is told of requests, fills and
 * results when the world has one.
 */
#include "sdk/ads/MaxSdk.h"

#include "engine/core/World.h"
#include "sdk/ads/AdMarket.h"

namespace sdk {

namespace {
// Both tables are indexed by Format, so their order must follow that enum: the first holds the
// profile and ledger keys, the second the names put in MaxAdInfo.
constexpr const char* kProfileFormat[3] = {"interstitial", "rewarded", "appopen"};
constexpr const char* kAdFormat[3] = {"INTER", "REWARDED", "APPOPEN"};
constexpr const char* kDefaultNetwork = "AppLovin";

// Only these exact spellings match: "GDpr" gives Unknown.
ConsentFlowUserGeography geography(const std::string& text) {
  if (text == "GDPR" || text == "gdpr" || text == "Gdpr") return ConsentFlowUserGeography::Gdpr;
  if (text == "Other" || text == "other") return ConsentFlowUserGeography::Other;
  return ConsentFlowUserGeography::Unknown;
}
}  // namespace

std::string_view maxErrorCodeName(MaxErrorCode code) {
  switch (code) {
    case MaxErrorCode::Unspecified:
      return "Unspecified";
    case MaxErrorCode::NoFill:
      return "NoFill";
    case MaxErrorCode::AdLoadFailed:
      return "AdLoadFailed";
    case MaxErrorCode::NetworkError:
      return "NetworkError";
    case MaxErrorCode::NetworkTimeout:
      return "NetworkTimeout";
    case MaxErrorCode::NoNetwork:
      return "NoNetwork";
    case MaxErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
    case MaxErrorCode::FullscreenAdNotReady:
      return "FullscreenAdNotReady";
    case MaxErrorCode::InvalidAdUnitId:
      return "InvalidAdUnitId";
    case MaxErrorCode::SdkNotInitialized:
      return "SdkNotInitialized";
    case MaxErrorCode::AdDisplayFailed:
      return "AdDisplayFailed";
  }
  return "Unspecified";
}

// consent_ reads profile_, not the moved-from parameter, so profile_ has to be declared before it.
// The consent latency is fixed here; later profile edits do not reach it.
MaxSdk::MaxSdk(engine::World& world, AdNetworkProfile profile, AdPresenter& presenter)
    : world_(world),
      profile_(std::move(profile)),
      presenter_(presenter),
      consent_(world, profile_.init().consentLatency) {}

MaxSdk::~MaxSdk() = default;

// Null when the world has none, so callers test it before use.
AdMarketLedger* MaxSdk::ledger() const {
  return world_.service<AdMarketLedger>();
}

// Callers capture a bare this; the check on alive_ is what makes running fn valid after the wait,
// so timers that touch members should go through here or nextFrame.
template <class Fn>
void MaxSdk::later(double seconds, Fn fn) {
  std::weak_ptr<bool> alive = alive_;
  world_.after(seconds, [alive, fn = std::move(fn)]() mutable {
    if (!alive.expired()) fn();
  });
}

template <class Fn>
void MaxSdk::nextFrame(Fn fn) {
  std::weak_ptr<bool> alive = alive_;
  world_.mainThread().post([alive, fn = std::move(fn)]() mutable {
    if (!alive.expired()) fn();
  });
}

void MaxSdk::initializeSdk() {
  ++initializeCalls_;
  // A start in flight answers every subscriber when it ends; a started SDK answers again with
  // its configuration; a failed start is tried again.
  if (initPending_) return;
  if (config_.isSuccessfullyInitialized) {
    nextFrame([this] { onSdkInitialized.raise(config_); });
    return;
  }
  const AdInitSettings& init = profile_.init();
  if (init.outcome == AdInitSettings::Outcome::Silent) {
    // Stays set from here on, so later calls return at the top as well.
    initPending_ = true;  // never answers
    return;
  }
  initPending_ = true;
  const bool success = init.outcome == AdInitSettings::Outcome::Success;
  const ConsentFlowUserGeography geo = geography(init.consentGeography);
  later(init.latency, [this, success, geo] {
    // Cleared before the event, so a listener told of a failed start can call initializeSdk again.
    // The event is raised for failure too; listeners must read isSuccessfullyInitialized.
    initPending_ = false;
    config_.isSuccessfullyInitialized = success;
    config_.consentFlowUserGeography = geo;
    onSdkInitialized.raise(config_);
  });
}

MaxFullScreenEvents& MaxSdk::events(Format f) {
  switch (f) {
    case kInter:
      return interstitial;
    case kRewarded:
      return rewarded;
    case kAppOpen:
      break;
  }
  return appOpen;
}

void MaxSdk::load(Format f, const std::string& unitId) {
  ++loadRequests_[f];
  auto fail = [this, f, unitId](MaxErrorCode code, std::string message, double after) {
    later(after, [this, f, unitId, code, message] {
      events(f).onAdLoadFailed.raise(unitId, MaxErrorInfo{code, message});
    });
  };
  if (!config_.isSuccessfullyInitialized)
    return fail(MaxErrorCode::SdkNotInitialized, "SDK not initialized", 0);
  if (unitId.empty()) return fail(MaxErrorCode::InvalidAdUnitId, "Invalid ad unit id", 0);
  Unit& unit = units_[f][unitId];
  // One ad per unit: a request while one is loading or held is dropped without an event.
  if (unit.loading || unit.ready) return;
  const AdUnitSettings s = profile_.unit(kProfileFormat[f], unitId);
  const AdOffer offer = DrawAdOffer(s, world_.random());
  if (AdMarketLedger* l = ledger())
    l->requested("max", kProfileFormat[f], unitId, s.floor, offer.filled);
  unit.loading = true;
  if (!offer.filled) {
    later(offer.latency, [this, f, unitId] {
      // Cleared before the event, so the listener can load again from inside it.
      units_[f][unitId].loading = false;
      events(f).onAdLoadFailed.raise(unitId, MaxErrorInfo{MaxErrorCode::NoFill, "No fill"});
    });
    return;
  }
  MaxAdInfo info{unitId,
                 kAdFormat[f],
                 s.networkName.empty() ? kDefaultNetwork : s.networkName,
                 {},
                 offer.revenue};
  const double lifetime = s.lifetime;
  later(offer.latency, [this, f, unitId, info, lifetime] {
    Unit& u = units_[f][unitId];
    u.loading = false;
    u.ready = true;
    u.info = info;
    u.expiresAt = world_.time().unscaledTime + lifetime;
    // Tells this ad from later ones of the same unit: once ad 1 is shown and ad 2 is ready, the
    // check for ad 1 compares 2 with 1 and answers false.
    const int id = ++u.loadId;
    if (AdMarketLedger* l = ledger()) {
      std::weak_ptr<bool> alive = alive_;
      l->ready("max", kProfileFormat[f], unitId, info.revenue, u.expiresAt,
               [this, alive, f, unitId, id] {
                 if (alive.expired()) return false;
                 const Unit& now = units_[f][unitId];
                 return now.ready && now.loadId == id;
               });
    }
    events(f).onAdLoaded.raise(unitId, info);
  });
}

// Does not look at expiry: an expired ad still counts as ready until show uses it up.
bool MaxSdk::ready(Format f, const std::string& unitId) const {
  auto it = units_[f].find(unitId);
  return it != units_[f].end() && it->second.ready;
}

void MaxSdk::show(Format f, const std::string& unitId, const std::string& placement) {
  auto displayFailed = [this, f, unitId](MaxErrorCode code, std::string message, MaxAdInfo info) {
    nextFrame([this, f, unitId, code, message, info] {
      events(f).onAdDisplayFailed.raise(unitId, MaxErrorInfo{code, message}, info);
    });
  };
  if (!ready(f, unitId))
    return displayFailed(MaxErrorCode::FullscreenAdNotReady, "Ad not ready",
                         MaxAdInfo{unitId, kAdFormat[f]});
  Unit& unit = units_[f][unitId];
  MaxAdInfo info = unit.info;
  info.placement = placement;
  // The ad stays ready after this refusal and can be shown later; no ledger record is opened for
  // the attempt.
  if (presenter_.presenting())
    return displayFailed(MaxErrorCode::FullscreenAdAlreadyShowing, "Another ad is showing", info);
  const double now = world_.time().unscaledTime;
  AdMarketLedger* l = ledger();
  AdMarketLedger::Show* record =
      l ? &l->show("max", kProfileFormat[f], unitId, now, world_.time().time) : nullptr;
  // From here the ad is spent whatever happens, and a new load of the unit is accepted, even while
  // this one is on screen.
  unit.ready = false;
  // The bound is inclusive: delivered at 100 with a lifetime of 3600, the ad fails from 3700 on.
  if (now >= unit.expiresAt) {
    if (record) l->failed(*record, "expired");
    return displayFailed(MaxErrorCode::AdDisplayFailed, "Ad expired", info);
  }
  const AdUnitSettings s = profile_.unit(kProfileFormat[f], unitId);
  if (world_.random().value01() < s.displayFailureRate) {
    if (record) l->failed(*record, "display failure");
    return displayFailed(MaxErrorCode::AdDisplayFailed, "Ad failed to display", info);
  }
  if (record) l->displayed(*record, info.revenue);
  ++shows_[f];
  nextFrame([this, f, unitId, info] {
    events(f).onAdDisplayed.raise(unitId, info);
    events(f).onAdRevenuePaid.raise(unitId, info);
  });
  std::weak_ptr<bool> alive = alive_;
  presenter_.present(
      AdScreen{"max", kProfileFormat[f], unitId, s.closeAfter, s.user},
      [this, alive, f, unitId, info] {
        if (!alive.expired()) events(f).onAdClicked.raise(unitId, info);
      },
      [this, alive, f, unitId, info](bool completed) {
        if (alive.expired()) return;
        // Raised before onAdHidden, so a listener knows about the reward by the time the ad
        // closes.
        if (f == kRewarded && completed)
          rewarded.onAdReceivedReward.raise(unitId, MaxReward{}, info);
        events(f).onAdHidden.raise(unitId, info);
      });
}

void MaxSdk::loadInterstitial(const std::string& id) {
  load(kInter, id);
}
bool MaxSdk::isInterstitialReady(const std::string& id) const {
  return ready(kInter, id);
}
void MaxSdk::showInterstitial(const std::string& id, const std::string& placement,
                              const std::string&) {
  show(kInter, id, placement);
}
void MaxSdk::loadRewardedAd(const std::string& id) {
  load(kRewarded, id);
}
bool MaxSdk::isRewardedAdReady(const std::string& id) const {
  return ready(kRewarded, id);
}
void MaxSdk::showRewardedAd(const std::string& id, const std::string& placement,
                            const std::string&) {
  show(kRewarded, id, placement);
}
void MaxSdk::loadAppOpenAd(const std::string& id) {
  load(kAppOpen, id);
}
bool MaxSdk::isAppOpenAdReady(const std::string& id) const {
  return ready(kAppOpen, id);
}
void MaxSdk::showAppOpenAd(const std::string& id, const std::string& placement,
                           const std::string&) {
  show(kAppOpen, id, placement);
}

// ---- banners ---------------------------------------------------------------------------------

void MaxSdk::createBanner(const std::string& unitId, MaxBannerPosition /*position*/) {
  if (unitId.empty()) return;
  Banner& b = banners_[unitId];
  // A new generation cuts off the answers and refresh timers of an earlier createBanner; without
  // it two refresh chains would run for one unit. visible and extras are kept.
  b.generation += 1;
  b.filled = false;
  b.impressed = false;
  // Before a successful start the banner is only recorded and no load begins.
  if (config_.isSuccessfullyInitialized) loadBanner(unitId, b.generation);
}

// One turn of the refresh chain. The next turn is timed from the answer, so with latency 1 and
// refresh 30 the requests go out at 0, 31 and 62 seconds. Settings are read anew each turn, so
// profile edits take effect at the next one.
void MaxSdk::loadBanner(const std::string& unitId, int generation) {
  const AdUnitSettings s = profile_.unit("banner", unitId);
  const AdOffer offer = DrawAdOffer(s, world_.random());
  const bool fills = offer.filled;
  if (AdMarketLedger* l = ledger()) l->requested("max", "banner", unitId, s.floor, fills);
  later(offer.latency, [this, unitId, generation, fills, s, offer] {
    auto it = banners_.find(unitId);
    if (it == banners_.end() || it->second.generation != generation) return;
    Banner& b = it->second;
    if (fills) {
      b.filled = true;
      b.impressed = false;
      b.info = MaxAdInfo{unitId,
                         "BANNER",
                         s.networkName.empty() ? kDefaultNetwork : s.networkName,
                         {},
                         offer.revenue};
      banner.onAdLoaded.raise(unitId, b.info);
      // Read after the event: if a listener has just shown the banner, its impression is already
      // counted and impressed stops a second one.
      if (b.visible) bannerImpression(unitId);
    } else {
      // filled and info stay as they were, so an earlier fill remains in use.
      banner.onAdLoadFailed.raise(unitId, MaxErrorInfo{MaxErrorCode::NoFill, "No fill"});
    }
    // MAX refreshes (or retries) the banner by itself.
    later(s.refreshSeconds, [this, unitId, generation] {
      auto again = banners_.find(unitId);
      if (again != banners_.end() && again->second.generation == generation)
        loadBanner(unitId, generation);
    });
  });
}

void MaxSdk::bannerImpression(const std::string& unitId) {
  Banner& b = banners_[unitId];
  // Called after a fill and after a show, in either order: the one that completes the pair pays,
  // and the same fill does not pay twice.
  if (!b.filled || b.impressed || !b.visible) return;
  b.impressed = true;
  MaxAdInfo info = b.info;
  if (AdMarketLedger* l = ledger())
    l->paid("max", "banner", unitId, info.revenue, world_.time().time);
  nextFrame([this, unitId, info] { banner.onAdRevenuePaid.raise(unitId, info); });
}

void MaxSdk::setBannerExtraParameter(const std::string& unitId, const std::string& key,
                                     const std::string& value) {
  // Extras go only to a banner already created; for an unknown unit the value is dropped.
  auto it = banners_.find(unitId);
  if (it != banners_.end()) it->second.extras[key] = value;
}

void MaxSdk::showBanner(const std::string& unitId) {
  auto it = banners_.find(unitId);
  if (it == banners_.end()) return;
  it->second.visible = true;
  presenter_.setStrip("max:banner:" + unitId, "MAX banner", true);
  bannerImpression(unitId);
}

// The refresh chain goes on while hidden; an ad filled meanwhile is paid when showBanner is
// called.
void MaxSdk::hideBanner(const std::string& unitId) {
  auto it = banners_.find(unitId);
  if (it == banners_.end()) return;
  it->second.visible = false;
  presenter_.setStrip("max:banner:" + unitId, "MAX banner", false);
}

// ---- inspection ------------------------------------------------------------------------------

int MaxSdk::loadRequests(const std::string& format) const {
  // Takes the profile names, such as "interstitial"; "INTER" or "banner" answers 0.
  for (int f = 0; f < 3; ++f)
    if (format == kProfileFormat[f]) return loadRequests_[f];
  return 0;
}

int MaxSdk::shows(const std::string& format) const {
  for (int f = 0; f < 3; ++f)
    if (format == kProfileFormat[f]) return shows_[f];
  return 0;
}

bool MaxSdk::bannerCreated(const std::string& unitId) const {
  return banners_.count(unitId) > 0;
}

// Tells of the show request only, so it can be true before a fill.
bool MaxSdk::bannerShown(const std::string& unitId) const {
  auto it = banners_.find(unitId);
  return it != banners_.end() && it->second.visible;
}

// An unknown banner and an unset key both give an empty string.
std::string MaxSdk::bannerExtraParameter(const std::string& unitId, const std::string& key) const {
  auto it = banners_.find(unitId);
  if (it == banners_.end()) return {};
  auto e = it->second.extras.find(key);
  return e == it->second.extras.end() ? std::string() : e->second;
}

}  // namespace sdk
