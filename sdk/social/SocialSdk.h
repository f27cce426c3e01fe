#pragma once

#include <functional>
#include <memory>

namespace engine {
class World;
}

namespace sdk {

class EventLog;

// Stand-in for the social SDK: initialisation with a completion callback and a hide-game
// callback, an initialised flag, app-activation reports, and screens of its own that cover
// and uncover the game. Answers come later, on the main thread. Destroy it before the world.
struct SocialSdkProfile {
  double initLatencySeconds = 0.2;  // real seconds until initialisation completes
  bool initSucceeds = true;
  bool alreadyInitialised = false;  // as if an earlier part of the app had started it
};

class SocialSdk {
 public:
  using Profile = SocialSdkProfile;

  explicit SocialSdk(engine::World& world, Profile profile = {}, EventLog* log = nullptr);

  // Starts initialisation; `onInitComplete` runs when it ends (test isInitialized() there),
  // `onHideGame(isGameShown)` whenever the SDK covers (false) or uncovers (true) the game.
  void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame);
  bool isInitialized() const { return initialised_; }
  // Reports that the app came to the front; ignored before initialisation.
  void activateApp();
  int activations() const { return activations_; }

  // The SDK's own screen covers the game / goes away (calls the hide-game callback at once).
  void coverGame();
  void uncoverGame();
  bool covering() const { return covering_; }

 private:
  engine::World& world_;
  Profile profile_;
  EventLog* log_;
  std::function<void(bool)> onHideGame_;
  bool initialised_;
  bool covering_ = false;
  int activations_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sdk
