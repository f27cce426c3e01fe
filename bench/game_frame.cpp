// Per-frame cost of the full default game scene: ten maps built from content, the player moved to
// the third map so that five are live (the active window) with all their climbers racing,
// fleeing and dying in the wave cycles, the player standing at the spawn, headless on simulated
// clocks at 60 frames per second. Each iteration is one frame, after a warm-up of a wave cycle.
// The argument is the number of pets equipped (followers trailing the player).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"
#include "game/content/SceneContent.h"
#include "game/content/SceneContentLoader.h"
#include "game/economy/Param.h"
#include "game/economy/PetData.h"
#include "game/economy/PetsControl.h"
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
  auto pets = std::make_shared<PetsData>();
  if (!PetsData::Load(std::string(TIDE_SOURCE_DIR) + "/content", *pets, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  hooks.pets = pets;
  const auto followers = static_cast<int>(state.range(0));
  std::string equipped;
  for (int k = 1; k <= followers; ++k) {
    if (k > 1) equipped += ',';
    equipped += std::to_string(k);
  }
  store.setString(Param::OWNED_PETS, "{\"0\":" + std::to_string(followers) + "}");
  store.setString(Param::USING_PETS, "{\"0\":[" + equipped + "]}");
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
  state.counters["followers"] =
      PetsControl::instance ? static_cast<double>(PetsControl::instance->usingPetsInstance.size())
                            : 0;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameSceneFrame)->Arg(0)->Arg(5)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
