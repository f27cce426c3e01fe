/*
 * Starts the SDK and turns load requests into ads or errors. The four public loads go through one
 * load template, which records the request, draws an offer from the unit's profile and delivers
 * the result on a timer through the make function it was given. Ads, views and timers hold the
 * shared core weakly. initialize must have succeeded before a load can fill; earlier loads are
 * answered with an error.
 */
#include "sdk/ads/AdmobSdk.h"

#include <type_traits>
#include "engine/core/World.h"

#include "sdk/ads/AdMarket.h"
#include "sdk/ads/AdMarketLedger.h"
#include "sdk/ads/AdmobCore.h"

namespace sdk {

AdmobSdk::AdmobSdk(engine::World& world, AdNetworkProfile profile, AdPresenter& presenter)
    : core_(std::make_shared<AdmobCore>(AdmobCore{world, presenter, std::move(profile)})) {}

// Releasing core_ is what silences pending answers and existing ads: they hold it weakly and find
// nothing to lock.
AdmobSdk::~AdmobSdk() = default;

AdNetworkProfile& AdmobSdk::profile() {
  return core_->profile;
}

bool AdmobSdk::initialized() const {
  return core_->initialized;
}

// Each call before a successful start gets its own timer: with a latency of 2 seconds, calls at 0
// and 1 are answered at 2 and 3. The outcome is fixed at the call, so later profile edits do not
// change it.
void AdmobSdk::initialize(InitCompletion done) {
  ++initializeCalls_;
  std::weak_ptr<AdmobCore> weak = core_;
  if (core_->initialized) {
    core_->world.mainThread().post([weak, done] {
      AdmobInitializationStatus status{{{"GADMobileAds", true}}};
      if (weak.lock() && done) done(&status);
    });
    return;
  }
  // A start-up in flight answers every caller when it ends; a failed one may be tried again.
  const AdInitSettings& init = core_->profile.init();
  // No timer is set, so this caller is never answered; a later call reads the outcome afresh.
  if (init.outcome == AdInitSettings::Outcome::Silent) return;
  const bool success = init.outcome == AdInitSettings::Outcome::Success;
  core_->world.after(init.latency, [weak, done, success] {
    auto core = weak.lock();
    if (!core) return;
    // Set before done runs, so that done can start loads at once.
    if (success) core->initialized = true;
    AdmobInitializationStatus status{{{"GADMobileAds", true}}};
    // The status is a local, so the pointer is good only during the call.
    if (done) done(success ? &status : nullptr);
  });
}

template <class Ad>
void AdmobSdk::load(const std::string& format, const std::string& unitId, LoadCallback<Ad> done,
                    std::function<std::shared_ptr<Ad>(const std::shared_ptr<AdmobCore>&)> make) {
  // Recorded before the checks, so refused requests are listed too.
  loads_[format].push_back(unitId);
  std::weak_ptr<AdmobCore> weak = core_;
  engine::World& world = core_->world;
  if (!core_->initialized || unitId.empty()) {
    const AdmobAdError error = core_->initialized
                                   ? AdmobAdError{1, "Invalid request: the ad unit id is empty."}
                                   : AdmobAdError{0, "Internal error: the SDK is not initialized."};
    world.after(0, [weak, done, error] {
      if (weak.lock() && done) done(nullptr, error);
    });
    return;
  }
  const AdUnitSettings s = core_->profile.unit(format, unitId);
  // Whether it fills, at what price and after how long is drawn at the request; the timer below
  // only delivers the result.
  const AdOffer offer = DrawAdOffer(s, world.random());
  const bool fills = offer.filled;
  if (auto* ledger = world.service<AdMarketLedger>())
    ledger->requested("admob", format, unitId, s.floor, fills);
  const bool emptyAnswer = s.noFillAnswer == "empty";
  const double lifetime = s.lifetime;
  world.after(offer.latency,
              [weak, done, make, fills, emptyAnswer, format, unitId, offer, lifetime] {
                auto core = weak.lock();
                if (!core || !done) return;
                if (fills) {
                  std::shared_ptr<Ad> ad = make(core);
                  if constexpr (std::is_base_of_v<AdmobFullScreenAd, Ad>) {
                    // The lifetime runs from delivery: a request at 10 seconds with latency 2 and
                    // lifetime 3600 expires at 3612.
                    const double expiresAt = core->world.time().unscaledTime + lifetime;
                    ad->setOffer(offer.revenue, expiresAt);
                    if (auto* ledger = core->world.service<AdMarketLedger>()) {
                      // Weak, so the ledger does not keep alive an ad that its owner dropped; such
                      // an ad counts as not ready.
                      std::weak_ptr<Ad> weakAd = ad;
                      ledger->ready("admob", format, unitId, offer.revenue, expiresAt, [weakAd] {
                        auto a = weakAd.lock();
                        return a && a->canShowAd();
                      });
                    }
                  } else {
                    (void)offer, (void)lifetime;  // banners and natives neither expire nor pay here
                  }
                  // After this returns, the ad lives on only if done kept the pointer.
                  done(ad, std::nullopt);
                } else if (format == "native" && emptyAnswer)
                  done(nullptr, std::nullopt);
                else
                  done(nullptr, AdmobAdError{3, "No fill."});
              });
}

namespace {
// Numbered when the ad is made, so ids follow the order of fills, not of requests.
AdmobResponseInfo response(AdmobCore& core, const std::string& unitId, const std::string& format) {
  return AdmobResponseInfo{core.newResponseId(), unitId, "StandIn" + format + "Adapter"};
}
}  // namespace

void AdmobSdk::loadInterstitialAd(const std::string& unitId, const AdmobRequest& /*request*/,
                                  LoadCallback<AdmobInterstitialAd> done) {
  // The format key must be the same in both places: load reads the unit's settings with it, and
  // showAd looks them up again by the ad's own format.
  load<AdmobInterstitialAd>("interstitial", unitId, std::move(done),
                            [unitId](const std::shared_ptr<AdmobCore>& c) {
                              return std::make_shared<AdmobInterstitialAd>(
                                  c, "interstitial", unitId, response(*c, unitId, "Interstitial"));
                            });
}

void AdmobSdk::loadRewardedAd(const std::string& unitId, const AdmobRequest& /*request*/,
                              LoadCallback<AdmobRewardedAd> done) {
  load<AdmobRewardedAd>("rewarded", unitId, std::move(done),
                        [unitId](const std::shared_ptr<AdmobCore>& c) {
                          return std::make_shared<AdmobRewardedAd>(
                              c, "rewarded", unitId, response(*c, unitId, "Rewarded"));
                        });
}

void AdmobSdk::loadAppOpenAd(const std::string& unitId, const AdmobRequest& /*request*/,
                             LoadCallback<AdmobAppOpenAd> done) {
  load<AdmobAppOpenAd>("appopen", unitId, std::move(done),
                       [unitId](const std::shared_ptr<AdmobCore>& c) {
                         return std::make_shared<AdmobAppOpenAd>(c, "appopen", unitId,
                                                                 response(*c, unitId, "AppOpen"));
                       });
}

void AdmobSdk::loadNativeOverlayAd(const std::string& unitId, const AdmobRequest& /*request*/,
                                   const NativeAdOptions& options,
                                   LoadCallback<AdmobNativeOverlayAd> done) {
  load<AdmobNativeOverlayAd>("native", unitId, std::move(done),
                             [unitId, options](const std::shared_ptr<AdmobCore>& c) {
                               return std::make_shared<AdmobNativeOverlayAd>(
                                   c, unitId, options, response(*c, unitId, "Native"));
                             });
}

std::shared_ptr<AdmobBannerView> AdmobSdk::createBannerView(const std::string& unitId,
                                                            AdmobAdSize size,
                                                            AdmobAdPosition position) {
  auto view = std::make_shared<AdmobBannerView>(core_, unitId, size, position);
  // Held weakly: the caller owns the view, and entries of dropped views stay in the list, expired.
  banners_.push_back(view);
  return view;
}

const std::vector<std::string>& AdmobSdk::loadRequests(const std::string& format) const {
  // A format with no requests yields this shared empty list, so the returned reference stays
  // valid.
  static const std::vector<std::string> kNone;
  auto it = loads_.find(format);
  return it == loads_.end() ? kNone : it->second;
}

}  // namespace sdk
