#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/gadsme/GadsmeTypes.h"

namespace sdk {
class GadsmeSdk;
}

// Starts the in-scene advertising SDK (the world's sdk::GadsmeSdk service) on its first frame,
// listens to its events and reports the revenue of each paid impression in US dollars as an
// immersive-ad impression. One per game, reached through Instance().
class GadsmeManager : public engine::Component {
 public:
  static GadsmeManager* instance;
  static GadsmeManager* Instance() { return instance; }

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Subscribes the handlers (in the order below), initialises the SDK, logs "Gadsme init done".
  void Init();

  void OnPlacementLoaded(const sdk::GadsmePlacementInfo&) {}
  void OnPlacementVisible(const sdk::GadsmePlacementInfo&) {}
  void OnPlacementViewable(const sdk::GadsmePlacementInfo&) {}
  void OnPlacementClicked(const sdk::GadsmePlacementInfo&) {}
  void OnPlacementFailed(const sdk::GadsmePlacementInfo&) {}
  void OnAdContentLoaded(const sdk::GadsmeAdContentInfo&) {}
  void OnAdContentVisible(const sdk::GadsmeAdContentInfo&) {}
  void OnAdContentViewable(const sdk::GadsmeAdContentInfo&) {}
  void OnAdContentClicked(const sdk::GadsmeAdContentInfo&) {}
  void OnAdContentFailed(const sdk::GadsmeAdContentInfo&) {}
  void OnLoadAudioAd(const sdk::GadsmeAudioAdInfo&) {}
  void OnCancelAudioAd(const sdk::GadsmeAudioAdInfo&, sdk::GadsmeAudioAdCancelReason) {}
  void OnAudioAdReadyToPlay(const sdk::GadsmeAudioAdInfo&) {}
  void OnPlayAudioAd(const sdk::GadsmeAudioAdInfo&) {}
  void OnAudioAdIncompletePlaythrough(const sdk::GadsmeAudioAdInfo&) {}
  void OnFinishAudioAd(const sdk::GadsmeAudioAdInfo&, bool /*complete*/) {}
  // Only revenue in "USD" is reported; no conversion is made.
  void OnImpression(const sdk::GadsmeImpressionData& data);

 private:
  std::vector<std::function<void()>> unsubscribe_;
  sdk::GadsmeSdk* subscribedTo_ = nullptr;
  // False once the manager is gone: a handler left on an SDK it could not reach does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
