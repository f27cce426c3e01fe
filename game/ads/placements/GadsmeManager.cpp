#include "game/ads/placements/GadsmeManager.h"

#include "engine/core/World.h"
#include "game/ads/mediation/FirebaseEvent.h"
#include "sdk/gadsme/GadsmeSdk.h"

GadsmeManager* GadsmeManager::instance = nullptr;

namespace {

// Subscribes `handler` (a member of GadsmeManager) to `signal`; answers how to take it off.
template <class... Args>
std::function<void()> subscribe(engine::Signal<Args...>& signal, GadsmeManager* self,
                                void (GadsmeManager::*handler)(Args...)) {
  const int id = signal.add([self, handler](Args... args) { (self->*handler)(args...); });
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
  for (auto& off : unsubscribe_) off();
  unsubscribe_.clear();
  if (instance == this) instance = nullptr;
}

void GadsmeManager::Init() {
  auto* sdk = world().service<sdk::GadsmeSdk>();
  if (!sdk) {
    world().log().warning("Gadsme: no in-scene advertising SDK");
    return;
  }
  if (unsubscribe_.empty()) {
    unsubscribe_ = {
        subscribe(sdk->PlacementLoaded, this, &GadsmeManager::OnPlacementLoaded),
        subscribe(sdk->PlacementVisible, this, &GadsmeManager::OnPlacementVisible),
        subscribe(sdk->PlacementViewable, this, &GadsmeManager::OnPlacementViewable),
        subscribe(sdk->PlacementClicked, this, &GadsmeManager::OnPlacementClicked),
        subscribe(sdk->PlacementFailed, this, &GadsmeManager::OnPlacementFailed),
        subscribe(sdk->AdContentLoaded, this, &GadsmeManager::OnAdContentLoaded),
        subscribe(sdk->AdContentVisible, this, &GadsmeManager::OnAdContentVisible),
        subscribe(sdk->AdContentViewable, this, &GadsmeManager::OnAdContentViewable),
        subscribe(sdk->AdContentClicked, this, &GadsmeManager::OnAdContentClicked),
        subscribe(sdk->AdContentFailed, this, &GadsmeManager::OnAdContentFailed),
        subscribe(sdk->AudioAdLoad, this, &GadsmeManager::OnLoadAudioAd),
        subscribe(sdk->AudioAdCancelled, this, &GadsmeManager::OnCancelAudioAd),
        subscribe(sdk->AudioAdReady, this, &GadsmeManager::OnAudioAdReadyToPlay),
        subscribe(sdk->AudioAdPlaying, this, &GadsmeManager::OnPlayAudioAd),
        subscribe(sdk->AudioAdIncompletePlaythrough, this,
                  &GadsmeManager::OnAudioAdIncompletePlaythrough),
        subscribe(sdk->AudioAdFinished, this, &GadsmeManager::OnFinishAudioAd),
        subscribe(sdk->Impression, this, &GadsmeManager::OnImpression),
    };
  }
  sdk->Init();
  world().log().info("Gadsme init done");
}

void GadsmeManager::OnImpression(const sdk::GadsmeImpressionData& data) {
  if (data.currency == "USD")
    FirebaseEvent::LogEventAdsImpresstionImmersive(world(), data.netRevenue);
}
