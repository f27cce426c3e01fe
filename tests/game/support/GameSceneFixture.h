#pragma once

// The default game scene, built at once from the content folder (maps and play screen) on
// simulated clocks, with an in-memory store and a fixed device clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputSource.h"
#include "engine/store/MemoryStore.h"
#include "game/content/SceneContent.h"
#include "game/content/SceneContentLoader.h"
#include "game/scene/GameScene.h"
#include "game/ui/PlayScreen.h"
#include "sdk/device/ManualDeviceClock.h"
#include "tests/support/Stepping.h"

struct DefaultGameScene {
  // The content is read once per test run: its maps are plain data.
  static std::shared_ptr<const content::SceneContent> Content() {
    static std::shared_ptr<const content::SceneContent> loaded = [] {
      auto c = std::make_shared<content::SceneContent>();
      std::string error;
      if (!content::SceneContentLoader::load(std::string(TIDE_SOURCE_DIR) + "/content", *c, error))
        ADD_FAILURE() << error;
      return c;
    }();
    return loaded;
  }

  static std::shared_ptr<const PlayScreenLayouts> Layouts() {
    static std::shared_ptr<const PlayScreenLayouts> loaded = [] {
      auto l = std::make_shared<PlayScreenLayouts>();
      std::string error;
      if (!PlayScreenLayouts::Load(std::string(TIDE_SOURCE_DIR) + "/content", *l, error))
        ADD_FAILURE() << error;
      return l;
    }();
    return loaded;
  }

  engine::MemoryStore store;
  sdk::ManualDeviceClock clock{{2026, 3, 14, 12, 0, 0}};
  engine::World world;

  enum class Screen { Play, Bare };

  // With the play screen built from its layouts, or the bare screen the scene makes without
  // them.
  explicit DefaultGameScene(GameSceneHooks hooks = {}, Screen screen = Screen::Play) {
    if (screen == Screen::Play && !hooks.screen) hooks.screen = Layouts();
    world.setService<engine::Store>(&store);
    world.setService<sdk::DeviceClock>(&clock);
    GameScene::Register(world, Content(), std::move(hooks));
    EXPECT_TRUE(world.scenes().loadScene(GameScene::kBuildIndex));
  }

  void Step(int frames = 1) { tide_test::stepSeconds(world, frames / 60.0); }
  void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }
};
