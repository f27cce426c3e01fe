#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace sdk {
class SocialSdk;
}

// Starts the social SDK when created and freezes the game (time scale 0) while the SDK's own
// screens cover it. Uses the world's sdk::SocialSdk service. Main thread.
class facebook : public engine::Component {
 public:
  void awake() override;
  void onDestroy() override;

  // Initialisation has ended: reports app activation when the SDK is now initialised.
  void InitCallback();
  // The SDK covers (false) or uncovers (true) the game.
  void OnHideUnity(bool isGameShown);

 private:
  sdk::SocialSdk* sdk_ = nullptr;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
