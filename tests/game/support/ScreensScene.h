#pragma once

// A game scene for the game-flow screens and the portals: a chain of maps with their tuning, each
// on its floor, the points, the sound, the advertising objects on their stand-ins, the player
// (its control and its body, placed by the tests until it respawns) and the play screen built
// from the shipped layouts (content/ui).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/services/AudioControl.h"
#include "game/ui/PlayScreen.h"
#include "sdk/device/ManualDeviceClock.h"
#include "tests/game/ads/AdsTestWorld.h"
#include "tests/support/Stepping.h"

struct ScreensScene {
  // A rewarded advertisement that the simulated person closes before the reward.
  static constexpr const char* kRewardedClosedEarly =
      R"({"init": {"latency": 0.5}, "defaults": {"fillRate": 1, "loadLatency": 1, "closeAfter": 2,
          "user": {"action": "watch", "seconds": 3}},
          "formats": {"rewarded": {"user": {"action": "closeEarly", "seconds": 0.5}}}})";

  // Before the world, which uses them until it ends.
  engine::NullAudioBackend audio;
  engine::AudioClipLibrary clips;
  sdk::ManualDeviceClock clock{{2026, 3, 14, 12, 0, 0}};
  AdsTestWorld t;
  engine::World& world = t.world;
  AudioControl* sound = nullptr;
  PointControl* points = nullptr;
  Levels* levels = nullptr;
  PlayerControl* player = nullptr;
  Character* character = nullptr;
  engine::CharacterBody* body = nullptr;
  std::vector<LevelControl*> maps;
  PlayScreen screen;

  explicit ScreensScene(const std::string& maxProfile = AdsTestWorld::kMaxFills) : t(maxProfile) {
    world.setService<engine::AudioBackend>(&audio);
    world.setService<sdk::DeviceClock>(&clock);
    world.addSystem<engine::TweenSystem>(world);
  }

  // Map i (0-based) grants addCup 10 × (i + 1) and needs unlockCups[i]. Stored values must be
  // in place before. Steps one frame, so every component has started.
  void Build(const std::vector<int>& unlockCups) {
    t.remote->dataLevelConfig = "[]";
    auto& soundObject = world.createObject("Audio");
    sound = &soundObject.addComponent<AudioControl>();
    sound->fxSource = &soundObject.addComponent<engine::AudioSource>();
    for (const char* clip :
         {"noticeWave", "noticeLevel", "button", "interactWin", "teleport", "particle"})
      clips.add(clip, 0.3);
    sound->noticeWave = clips.find("noticeWave");
    sound->noticeLevel = clips.find("noticeLevel");
    sound->button = clips.find("button");
    sound->interactWin = clips.find("interactWin");
    sound->teleport = clips.find("teleport");
    sound->particle = clips.find("particle");

    auto& playerObject = world.createObject("PlayerControl");
    player = &playerObject.addComponent<PlayerControl>();
    auto& bodyObject = world.createObject("Player");
    body = &bodyObject.addComponent<engine::CharacterBody>();
    body->setKinematic(true);  // placed by the tests, not moved by the controller
    character = &bodyObject.addComponent<Character>();
    player->curChar = character;

    points = &world.createObject("PointControl").addComponent<PointControl>();

    std::vector<LevelData> tuning;
    for (std::size_t i = 0; i < unlockCups.size(); ++i) {
      auto& mapObject = world.createObject("Map" + std::to_string(i + 1));
      mapObject.transform().setPosition({0, 0, 60.0f * static_cast<float>(i)});
      auto& map = mapObject.addComponent<LevelControl>();
      auto& floor = world.createObject("Ground", &mapObject.transform());
      floor.setTag("Ground");
      floor.transform().setLocalPosition({-150, -0.5f, 0});
      floor.addComponent<engine::BoxCollider>().size = {400, 1, 40};
      auto& spawn = world.createObject("Spawn", &mapObject.transform());
      auto& end = world.createObject("End", &mapObject.transform());
      end.transform().setLocalPosition({-300, 0, 0});
      map.posSpawn = &spawn.transform();
      map.posEnd = &end.transform();
      map.front = "map" + std::to_string(i + 1) + "_front";
      map.back = "map" + std::to_string(i + 1) + "_back";
      maps.push_back(&map);
      LevelData d;
      d.maxPoint = 1000.0f * static_cast<float>(i + 1);
      d.addPopint = 10;
      d.reachPoint = 10;
      d.addCup = 10 * static_cast<int>(i + 1);
      d.unlockCup = unlockCups[i];
      d.waveSequence = 10;
      d.waveNotice = 2;
      tuning.push_back(d);
    }
    levels = &world.createObject("Levels").addComponent<Levels>();
    levels->_levels = maps;
    levels->defaulData = tuning;

    std::string error;
    PlayScreenLayouts layouts;
    ASSERT_TRUE(PlayScreenLayouts::Load(TIDE_SOURCE_DIR "/content", layouts, error)) << error;
    ASSERT_TRUE(PlayScreen::Build(world, layouts, screen, error)) << error;
    screen.BindScene(points, levels, player);
    Step();
  }

  // Starts the advertising (mediation 1 on the stand-ins) and runs until its ads are loaded.
  void StartAds(const std::string& placementTable = {}) {
    t.start(AdsTestWorld::mediation(), 1.6);
    if (!placementTable.empty()) t.ads.manager->InitDataStructAds(placementTable);
  }

  // Puts the player's body at x on map `map` (0-based), on its floor.
  void Place(int map, float x) {
    body->teleport({x, 0, 60.0f * static_cast<float>(map)}, glm::quat(1, 0, 0, 0));
  }
  // The player's body stands at map i's spawn, done respawning.
  bool AtSpawnOf(int i) const {
    return !body->isKinematic() && !character->isDying &&
           glm::distance(body->transform().position(),
                         maps[static_cast<std::size_t>(i)]->posSpawn->position()) < 0.01f;
  }
  // Steps frame by frame until `done` holds, for at most `seconds`; whether it came to hold.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    return tide_test::stepUntil(world, done, seconds);
  }
  // Lines of the log holding `fragment` (an advertising placement logs its name when asked).
  std::size_t Logged(const std::string& fragment) const { return world.log().count(fragment); }

  void Step(int frames = 1) { tide_test::stepSeconds(world, frames / 60.0); }
  void Run(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }

  // Clicks a button of the play screen by its element name, as a tap on it would.
  void Click(const std::string& name) {
    engine::GameObject* o = screen.find(name);
    ASSERT_NE(o, nullptr) << name;
    auto* b = o->getComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name << " is not on screen";
    b->click();
  }
  bool Shown(const std::string& name) const {
    engine::GameObject* o = screen.find(name);
    return o && o->activeInHierarchy();
  }
  std::size_t Events(const std::string& name) const {
    return t.analytics->eventsNamed(name).size();
  }
};
