/*
 * Registers the loading scene as two steps that run when the scene is built. The first reads the
 * configured values and creates the services; the second loads the layout and the tips and creates
 * the loading screen. A shared Built carries the service pointers from the first step to the
 * second, so their order matters. Layout elements that are not found come through as null, which
 * LoadingScene checks before using them.
 */
#include "game/startup/LoadingSceneBuilder.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiLayoutLoader.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/placements/AdsManager.h"
#include "game/ads/placements/AdsObjects.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/services/NotificationControl.h"
#include "game/services/RateControl.h"
#include "game/services/ScalerBG.h"
#include "game/services/facebook.h"
#include "game/startup/ConfiguredRemoteValues.h"
#include "game/startup/InitRemoteOrlAds.h"
#include "game/startup/LoadingScene.h"
#include "game/startup/RemoteConfigController.h"

namespace {

struct Tips {
  std::vector<std::string> tips;
  float transDuration = 3;
  float barSpeed = 60;
};

// Checks while it fills, so on false out may already hold the tips ahead of the bad entry: a
// number at index 2 leaves two texts in it.
bool readTips(const std::string& path, Tips& out, std::string& error) {
  std::string text;
  if (!engine::readTextFile(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  std::string parseError;
  auto doc = engine::json::parse(text, &parseError);
  if (!doc) {
    error = path + ": not JSON: " + parseError;
    return false;
  }
  const auto* list = engine::json::member(*doc, "tips");
  if (!list || !list->is_array() || list->empty()) {
    error = path + ": 'tips' must be a list of at least one text";
    return false;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (!(*list)[i].is_string()) {
      error = path + ": tips[" + std::to_string(i) + "]: not a text";
      return false;
    }
    out.tips.push_back((*list)[i].get<std::string>());
  }
  out.transDuration = engine::json::getFloat(*doc, "transDuration", out.transDuration);
  out.barSpeed = engine::json::getFloat(*doc, "barSpeed", out.barSpeed);
  // LoadingScene takes 1 s of fading off transDuration, so a smaller value would ask for a
  // negative delay, and a barSpeed of 0 would leave the bar standing. The negated form makes NaN
  // fail as well.
  if (!(out.transDuration >= 1 && out.barSpeed > 0)) {
    error = path + ": 'transDuration' must be at least 1 and 'barSpeed' above 0";
    return false;
  }
  return true;
}

// What the screen step wires to: the objects of this scene stay dormant (no awake, no
// `instance`) until the scene activates, so the steps hand pointers on themselves.
struct Built {
  RemoteConfigController* remote = nullptr;
  AdsObjects ads;
};

// Bodies decide: titles without bodies add no component.
void addNotifications(engine::GameObject& services, const NotificationTexts& texts) {
  if (texts.bodies.empty()) return;
  auto& notifications = services.addComponent<NotificationControl>();
  notifications.txtTitle = texts.titles;
  notifications.txtDes = texts.bodies;
}

void buildServices(engine::World& world, const std::string& contentDir,
                   const StorePageSettings& storePage, const NotificationTexts& notifications,
                   Built& built) {
  std::string error;
  std::vector<std::string> warnings;
  auto configured = ConfiguredRemoteValues::Load(contentDir, &error, &warnings);
  for (const auto& w : warnings) world.log().warning(w);
  if (!configured) world.log().error(error);

  auto& services = world.createObject("Services");
  world.dontDestroyOnLoad(services);
  // The configured values go in here, before InitRemoteOrlAds calls Init, so that fetched values
  // are laid over them; applied later, they would overwrite what the remote side sent. When the
  // load gave nothing, the controller keeps its own initial fields.
  auto& remote = services.addComponent<RemoteConfigController>();
  if (configured) remote.ApplyConfigured(*configured);
  built.remote = &remote;
  services.addComponent<FirebaseAnalyticsControl>();
  services.addComponent<facebook>();
  services.addComponent<RateControl>().applicationId = storePage.applicationId;
  addNotifications(services, notifications);
  built.ads = CreateAdsObjects(world);
}

void buildScreen(engine::World& world, const std::string& contentDir, const Built& built) {
  Tips tips;
  std::string error;
  engine::UiLayout layout;
  const std::string layoutFile = contentDir + "/ui/loading.json";
  if (!engine::UiLayoutLoader::loadFile(world, layoutFile, nullptr, layout, error,
                                        "content/ui/loading.json")) {
    world.log().error(error);
  }
  if (!readTips(contentDir + "/startup/tips.json", tips, error)) world.log().error(error);

  if (auto* background = layout.find<engine::Image>("Background")) {
    auto& scaler = background->gameObject().addComponent<ScalerBG>();
    scaler.canvas = layout.find<engine::Canvas>("LoadingCanvas");
  }
  auto& o = world.createObject("LoadingScene");
  auto& init = o.addComponent<InitRemoteOrlAds>();
  init.remoteConfigController = built.remote;
  init.adsControl = built.ads.control;
  init.adsManager = built.ads.manager;
  auto& loading = o.addComponent<LoadingScene>();
  loading.init = &init;
  loading.fillImg = layout.find<engine::Image>("BarFill");
  loading.tipText = layout.find<engine::Text>("Tip");
  loading.tips = tips.tips;
  loading.transDuration = tips.transDuration;
  loading.speed = tips.barSpeed;
  // Set at once because ChangeTextTips picks its first text only after a fade of half a second.
  // The front tip matches the starting curindex of 0, so with more than one tip the first change
  // brings a different text.
  if (loading.tipText && !loading.tips.empty()) loading.tipText->text = loading.tips.front();
}

}  // namespace

void LoadingSceneBuilder::Register(engine::World& world, const std::string& contentDir,
                                   StorePageSettings storePage, NotificationTexts notifications) {
  // The lambdas capture copies because they can run after Register has returned, when the
  // contentDir reference may no longer be valid.
  world.scenes().registerScene(
      kBuildIndex, "Loading", [contentDir, storePage, notifications](engine::World&) {
        // Made anew each time the scene is built, and shared by both steps because it has to live
        // until the second one has run.
        auto built = std::make_shared<Built>();
        std::vector<engine::SceneManager::Step> steps;
        steps.push_back([contentDir, storePage, notifications, built](engine::World& w) {
          buildServices(w, contentDir, storePage, notifications, *built);
        });
        steps.push_back(
            [contentDir, built](engine::World& w) { buildScreen(w, contentDir, *built); });
        return steps;
      });
}
