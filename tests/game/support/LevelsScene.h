#pragma once

// A small game scene for the level catalogue: a chain of maps running from x = 0 (spawn) to
// x = -300 (end), side by side along z, each on its floor, a player (its control and its body,
// placed by the tests until it moves or respawns), the screens (ScreenTree) with the unlock
// screen, points and a race bar.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/store/MemoryStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSizeTable.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/AiSmartBehaviour.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/WavesControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/startup/RemoteConfigController.h"
#include "game/ui/PopupUnlockMap.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/device/ManualDeviceClock.h"
#include "tests/game/support/ScreenTree.h"
#include "tests/support/Stepping.h"

struct LevelsScene {
  static constexpr float kSceneMaxPoint = 777;  // a map's own value before any tuning

  engine::World world;
  engine::MemoryStore store;
  engine::SpriteSizeTable sprites;
  sdk::Analytics analytics;
  sdk::ManualDeviceClock clock{{2026, 3, 14, 12, 0, 0}};
  RemoteConfigController* remote = nullptr;
  PlayerControl* player = nullptr;
  Character* body = nullptr;
  engine::CharacterBody* engineBody = nullptr;
  std::unique_ptr<ScreenTree> screens;
  UiManager* ui = nullptr;
  PopupUnlockMap* unlock = nullptr;
  PointControl* points = nullptr;
  Levels* levels = nullptr;
  std::vector<LevelControl*> maps;
  std::vector<WavesControl*> waves;
  std::vector<engine::RectTransform*> markers;
  std::function<void(PointControl&)> wirePoints;  // set before Build to wire its labels

  // The services go in before Build adds any component, so they can be found from the first one
  // on. The world gets pointers to members of this struct.
  LevelsScene() {
    world.setService<engine::Store>(&store);
    world.setService<engine::SpriteSizeTable>(&sprites);
    world.setService<sdk::DeviceClock>(&clock);
    world.setService<sdk::Analytics>(&analytics);
  }

  // The text value of the one parameter of each event with this name, oldest first.
  std::vector<std::string> Events(const std::string& name) const {
    std::vector<std::string> out;
    for (const auto& e : analytics.eventsNamed(name)) {
      const auto* text =
          e.parameters.empty() ? nullptr : std::get_if<std::string>(&e.parameters[0].value);
      // An event with no parameter, or whose first one is not a string, still adds an empty entry,
      // so the size of the list equals the number of events.
      out.push_back(text ? *text : "");
    }
    return out;
  }

  static LevelData Tuning(float maxPoint, int addCup, int unlockCup) {
    LevelData d;
    d.maxPoint = maxPoint;
    // One hundredth of the cap: a maxPoint of 500 gives 5 here.
    d.addPopint = maxPoint / 100;
    d.reachPoint = 10;
    d.addCup = addCup;
    d.unlockCup = unlockCup;
    d.waveSequence = 10;
    d.waveNotice = 2;
    return d;
  }

  // Builds the scene (stored values must be in place before). `climbers` per map.
  void Build(int mapCount, const std::string& remoteLevels, std::vector<LevelData> defaults,
             int climbers = 3) {
    world.createObject("Analytics").addComponent<FirebaseAnalyticsControl>();
    remote = &world.createObject("Remote").addComponent<RemoteConfigController>();
    remote->dataLevelConfig = remoteLevels;
    remote->isFetching = false;  // start-up has applied the remote values
    remote->isInit = true;

    auto& playerObject = world.createObject("Player");
    player = &playerObject.addComponent<PlayerControl>();
    auto& bodyObject = world.createObject("PlayerBody");
    engineBody = &bodyObject.addComponent<engine::CharacterBody>();
    engineBody->humanDriven = true;
    engineBody->setKinematic(true);
    // Stops at once when let go, so that it moves exactly while it is told to.
    engineBody->deceleration = 1e6f;
    body = &bodyObject.addComponent<Character>();
    player->curChar = body;

    screens = std::make_unique<ScreenTree>(world);
    ui = screens->ui;
    // Hidden until opened, as in the play screen.
    auto& unlockObject = world.createObject("UnlockScreen");
    unlock = &unlockObject.addComponent<PopupUnlockMap>();
    unlockObject.setActive(false);
    ui->popupUnlock = unlock;
    // Held inactive so that its labels are in place when it wakes, as in a loaded scene.
    auto& pointsObject = world.createObject("Points");
    pointsObject.setActive(false);
    points = &pointsObject.addComponent<PointControl>();
    if (wirePoints) wirePoints(*points);
    pointsObject.setActive(true);

    auto& barObject = world.createObject("RaceBar");
    barObject.addComponent<engine::RectTransform>();
    std::vector<engine::Image*> images;
    for (int k = 0; k <= climbers; ++k) {
      auto& m = world.createObject("Marker" + std::to_string(k), &barObject.transform());
      markers.push_back(&m.addComponent<engine::RectTransform>());
      markers.back()->anchoredPosition = {0, 12.0f * k};
      images.push_back(&m.addComponent<engine::Image>());
    }

    for (int i = 0; i < mapCount; ++i) {
      auto& mapObject = world.createObject("Map" + std::to_string(i + 1));
      mapObject.transform().setPosition({0, 0, 60.0f * i});
      auto& map = mapObject.addComponent<LevelControl>();
      map.maxPoint = kSceneMaxPoint;
      auto& floor = world.createObject("Ground", &mapObject.transform());
      floor.setTag("Ground");
      floor.transform().setLocalPosition({-150, -0.5f, 0});
      floor.addComponent<engine::BoxCollider>().size = {500, 1, 40};
      auto& spawn = world.createObject("Spawn", &mapObject.transform());
      spawn.transform().setLocalPosition({0, 0, 0});
      auto& end = world.createObject("End", &mapObject.transform());
      end.transform().setLocalPosition({-300, 0, 0});
      map.posSpawn = &spawn.transform();
      map.posEnd = &end.transform();
      auto& wavesObject = world.createObject("Waves", &mapObject.transform());
      auto& w = wavesObject.addComponent<WavesControl>();
      map.wave = &w;
      auto& adsObject = world.createObject("Ads", &mapObject.transform());
      map.adsObject = &adsObject;
      auto& aisObject = world.createObject("Climbers", &mapObject.transform());
      map.levelAis = &aisObject.addComponent<AIsControl>();
      for (int k = 0; k < climbers; ++k) {
        auto& c = world.createObject("Climber", &aisObject.transform());
        map.levelAis->ais.push_back(&c.addComponent<AiSmartBehaviour>());
        std::string icon = "climber" + std::to_string(k) + "_map" + std::to_string(i + 1);
        map.spriteAis.push_back(icon);
        sprites.set(icon, {40.0f + k, 40.0f + i});
      }
      maps.push_back(&map);
      waves.push_back(&w);
    }

    auto& levelsObject = world.createObject("Levels");
    levels = &levelsObject.addComponent<Levels>();
    levels->_levels = maps;
    levels->defaulData = std::move(defaults);
    levels->itemsBarRace = images;
    levels->minRect = -400;
    levels->maxRect = 400;
  }

  void Step(int frames = 1) { tide_test::stepSeconds(world, frames / 60.0); }
  // The unlock screen is on show (opening shows its object, closing hides it).
  bool UnlockShown() const { return unlock->gameObject().activeSelf(); }
  // Gives the unlock screen its backdrop and panel and the world its tweens, so that opening
  // plays the screen's show animation: the panel fading in from nothing (call after Build).
  void AnimateUnlock() {
    world.addSystem<engine::TweenSystem>(world);
    unlock->bg = &unlock->gameObject().addComponent<engine::CanvasGroup>();
    auto& panel = world.createObject("UnlockPanel", &unlock->transform());
    unlock->main = &panel.addComponent<engine::RectTransform>();
    unlock->mainCanvas = &panel.addComponent<engine::CanvasGroup>();
  }
  // Map i's wave countdown runs.
  bool Counting(int i) const { return waves[static_cast<std::size_t>(i)]->countWave.valid(); }
  void PlacePlayer(float x) {
    engineBody->teleport({x, 0, maps[0]->posSpawn->position().z}, glm::quat(1, 0, 0, 0));
  }
  // Runs the player's body away from the map's end (towards +x, clear of the checkpoints) while
  // `on`, else stands it still.
  void Move(bool on) {
    engineBody->setKinematic(false);
    engineBody->setMovementAction(on ? glm::vec3(1, 0, 0) : glm::vec3(0.0f), false);
  }
  // The player's body stands at map i's spawn.
  bool AtSpawnOf(int i) const {
    return glm::distance(engineBody->transform().position(),
                         maps[static_cast<std::size_t>(i)]->posSpawn->position()) < 0.01f;
  }
};
