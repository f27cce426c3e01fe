// Per-frame cost of the full default game scene: ten maps built from content, the player moved to
// the third map so that five are live (the active window) with all their climbers racing,
// fleeing and dying in the wave cycles, the player standing at the spawn, headless on simulated
// clocks at 60 frames per second. Each iteration is one frame, after a warm-up of a wave cycle.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "game/content/SceneContent.h"
#include "game/content/SceneContentLoader.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/scene/GameScene.h"
#include "game/ui/PlayScreen.h"
#include "sdk/device/ManualDeviceClock.h"

namespace {

std::shared_ptr<const content::SceneContent> loadContent() {
  auto c = std::make_shared<content::SceneContent>();
  std::string error;
  if (!content::SceneContentLoader::load(std::string(TIDE_SOURCE_DIR) + "/content", *c, error))
    return nullptr;
  return c;
}

void BM_GameSceneFrame(benchmark::State& state) {
  auto content = loadContent();
  if (!content) {
    state.SkipWithError("the scene content could not be read");
    return;
  }
  engine::World world;
  engine::MemoryStore store;
  sdk::ManualDeviceClock clock{{2026, 3, 14, 12, 0, 0}};
  world.setService<engine::Store>(&store);
  world.setService<sdk::DeviceClock>(&clock);
  GameSceneHooks hooks;
  auto layouts = std::make_shared<PlayScreenLayouts>();
  std::string error;
  if (!PlayScreenLayouts::Load(std::string(TIDE_SOURCE_DIR) + "/content", *layouts, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  hooks.screen = layouts;
  GameScene::Register(world, content, hooks);
  store.setInt("UnlockedLevels", 5);
  world.scenes().loadScene(GameScene::kBuildIndex);
  world.step(1.0 / 60);
  Levels::Instance->curIndex = 2;
  Levels::Instance->GoToLevel({});
  for (int i = 0; i < 60 * 20; ++i) world.step(1.0 / 60);

  int live = 0, climbers = 0;
  for (int i = 0; i < Levels::Instance->Count(); ++i) {
    LevelControl* map = Levels::Instance->GetLevel(i);
    if (!map->gameObject().activeInHierarchy()) continue;
    ++live;
    climbers += static_cast<int>(map->levelAis->ais.size());
  }
  for (auto _ : state) world.step(1.0 / 60);
  state.counters["live_maps"] = live;
  state.counters["climbers"] = climbers;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
