#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class InitRemoteOrlAds;

// The loading screen: a progress bar climbing towards its target, a cycle of tips, and the
// loading routine that runs start-up and then loads and activates the game scene (index 1).
class LoadingScene : public engine::Component {
 public:
  static constexpr int kGameSceneIndex = 1;

  InitRemoteOrlAds* init = nullptr;
  float target = 0;  // percent the bar moves towards
  float count = 0;   // percent shown
  float speed = 60;  // percent per second of game time
  engine::Image* fillImg = nullptr;
  std::vector<std::string> tips;
  engine::Text* tipText = nullptr;
  float transDuration = 3;
  int curindex = 0;

  // The loading routine; started on the first frame.
  engine::Routine Loading();
  // One step of the bar towards `target` at `incrementSpeed` percent per second.
  void IncrementCount(float target, float incrementSpeed);
  // Starts one tip change, and through it the endless tip cycle.
  void ChangeTextTips();

  // The game scene's background load, once started (for tests and the front ends).
  std::shared_ptr<engine::AsyncOperation> gameSceneLoad() const { return load_; }

  void start() override;
  void update() override;

 private:
  std::shared_ptr<engine::AsyncOperation> load_;
};
