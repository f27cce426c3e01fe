/*
 * Connects the world's in-scene advertising SDK to the game and passes dollar revenue on to
 * FirebaseEvent. start() runs Init(), which hangs the handlers on the SDK's signals before
 * starting it; paid impressions then arrive in OnImpression. The removal functions in unsubscribe_
 * and the shared flag alive_ both serve onDestroy(): the first detach the handlers while the SDK
 * can still be reached, the second silences them when it cannot.
 */
#include "game/ads/placements/GadsmeManager.h"

#include "engine/core/World.h"
#include "game/ads/mediation/FirebaseEvent.h"
#include "sdk/gadsme/GadsmeSdk.h"

GadsmeManager* GadsmeManager::instance = nullptr;

namespace {

// Subscribes `handler` (a member of GadsmeManager) to `signal`; answers how to take it off.
template <class... Args>
std::function<void()> subscribe(engine::Signal<Args...>& signal, GadsmeManager* self,
                                void (GadsmeManager::*handler)(Args...),
                                const std::shared_ptr<bool>& alive) {
  // The lambda holds its own share of the flag, so the flag can still be read after the manager is
  // destroyed. It must be tested before self is touched.
  const int id = signal.add([self, handler, alive](Args... args) {
    if (*alive) (self->*handler)(args...);
  });
  // Holds the signal by reference, so it may be called only while the SDK that owns the signal
  // exists.
  return [&signal, id] { signal.remove(id); };
}

}  // namespace

void GadsmeManager::awake() {
  instance = this;
}

void GadsmeManager::start() {
  Init();
}

void GadsmeManager::onDestroy() {
  // The SDK outlives the game's objects: its handlers must not call a manager that is gone.
  // Taken off only while the SDK is still the world's: a lent one may be gone already when
  // the world itself is torn down.
  *alive_ = false;
  if (subscribedTo_ && world().service<sdk::GadsmeSdk>() == subscribedTo_)
    for (auto& off : unsubscribe_) off();
  unsubscribe_.clear();
  subscribedTo_ = nullptr;
  // A newer manager may have taken over instance in its awake(); clearing it regardless would
  // leave that one unreachable.
  if (instance == this) instance = nullptr;
}

void GadsmeManager::Init() {
  auto* sdk = world().service<sdk::GadsmeSdk>();
  if (!sdk) {
    world().log().warning("Gadsme: no in-scene advertising SDK");
    return;
  }
  // A second Init() must not add the handlers again, or one impression would be reported twice.
  // After a call that found no SDK the list is still empty, so a later call can subscribe.
  if (unsubscribe_.empty()) {
    subscribedTo_ = sdk;
    unsubscribe_ = {
        subscribe(sdk->PlacementLoaded, this, &GadsmeManager::OnPlacementLoaded, alive_),
        subscribe(sdk->PlacementVisible, this, &GadsmeManager::OnPlacementVisible, alive_),
        subscribe(sdk->PlacementViewable, this, &GadsmeManager::OnPlacementViewable, alive_),
        subscribe(sdk->PlacementClicked, this, &GadsmeManager::OnPlacementClicked, alive_),
        subscribe(sdk->PlacementFailed, this, &GadsmeManager::OnPlacementFailed, alive_),
        subscribe(sdk->AdContentLoaded, this, &GadsmeManager::OnAdContentLoaded, alive_),
        subscribe(sdk->AdContentVisible, this, &GadsmeManager::OnAdContentVisible, alive_),
        subscribe(sdk->AdContentViewable, this, &GadsmeManager::OnAdContentViewable, alive_),
        subscribe(sdk->AdContentClicked, this, &GadsmeManager::OnAdContentClicked, alive_),
        subscribe(sdk->AdContentFailed, this, &GadsmeManager::OnAdContentFailed, alive_),
        subscribe(sdk->AudioAdLoad, this, &GadsmeManager::OnLoadAudioAd, alive_),
        subscribe(sdk->AudioAdCancelled, this, &GadsmeManager::OnCancelAudioAd, alive_),
        subscribe(sdk->AudioAdReady, this, &GadsmeManager::OnAudioAdReadyToPlay, alive_),
        subscribe(sdk->AudioAdPlaying, this, &GadsmeManager::OnPlayAudioAd, alive_),
        subscribe(sdk->AudioAdIncompletePlaythrough, this,
                  &GadsmeManager::OnAudioAdIncompletePlaythrough, alive_),
        subscribe(sdk->AudioAdFinished, this, &GadsmeManager::OnFinishAudioAd, alive_),
        subscribe(sdk->Impression, this, &GadsmeManager::OnImpression, alive_),
    };
  }
  sdk->Init();
  world().log().info("Gadsme init done");
}

void GadsmeManager::OnImpression(const sdk::GadsmeImpressionData& data) {
  if (data.currency == "USD")
    FirebaseEvent::LogEventAdsImpresstionImmersive(world(), data.netRevenue);
}
