#pragma once

#include <string>

#include "game/services/NotificationTexts.h"
#include "game/services/StorePageSettings.h"

namespace engine {
class World;
}

// The loading scene (build index 0), the scene the app starts in: the services that live on
// for the whole run (remote configuration, the ads controller and placement facade, the
// analytics catalogue, the social SDK component, the rating flow) and the loading screen
// (layout content/ui/loading.json, tips content/startup/tips.json) with LoadingScene and
// InitRemoteOrlAds. The world's services and systems must already be in place.
class LoadingSceneBuilder {
 public:
  static constexpr int kBuildIndex = 0;

  // Registers the scene under kBuildIndex ("Loading"). Content faults are found when the scene
  // is built and stop start-up with a log line naming the file and the fault. The rating flow
  // links to the store page `storePage` describes. With `notifications` holding texts, the
  // reminder notifications are scheduled at launch with them.
  static void Register(engine::World& world, const std::string& contentDir,
                       StorePageSettings storePage = {}, NotificationTexts notifications = {});
};
