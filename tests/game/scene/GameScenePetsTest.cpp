#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/store/SqliteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "game/economy/Param.h"
#include "game/economy/Pet.h"
#include "game/economy/PetData.h"
#include "game/economy/PetsControl.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/ui/PetInventory.h"
#include "game/ui/TouchInputHandler.h"
#include "tests/game/support/GameSceneFixture.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

namespace {

// Loaded on the first call and shared by later ones. A failed load is reported as a test failure,
// yet the catalogue object is still returned, so the result is not null.
std::shared_ptr<const PetsData> Catalogue() {
  static std::shared_ptr<const PetsData> loaded = [] {
    auto c = std::make_shared<PetsData>();
    std::string error;
    if (!PetsData::Load(std::string(TIDE_SOURCE_DIR) + "/content", *c, error))
      ADD_FAILURE() << error;
    return c;
  }();
  return loaded;
}

GameSceneHooks WithPets() {
  GameSceneHooks hooks;
  hooks.screen = DefaultGameScene::Layouts();
  hooks.pets = Catalogue();
  return hooks;
}

// The default game scene on a store file in `folder`, seeded before the first frame.
struct PetsGame {
  // A null argument writes nothing and leaves whatever the file already holds, which is how the
  // second session reads the first one's save.
  PetsGame(const std::string& folder, const char* owned, const char* equipped) : g(WithPets()) {
    store = engine::SqliteStore::open(folder + "/store.db", log);
    if (owned) store->setString(Param::OWNED_PETS, owned);
    if (equipped) store->setString(Param::USING_PETS, equipped);
    g.world.setService<engine::Store>(store.get());
    g.Step();
  }
  // The world is shut down while the store and the log still exist. Both are declared before g, so
  // they are destroyed after it too.
  ~PetsGame() { g.world.shutdown(); }

  std::string Followers() const {
    std::string out;
    for (const Pet* p : PetsControl::instance->usingPetsInstance) {
      if (!out.empty()) out += ' ';
      out += std::to_string(p->id) + "/" + std::to_string(p->instanceId) + "@" +
             std::to_string(p->indexSpawn);
    }
    return out;
  }
  float FarthestFromAnchor() const {
    float d = 0;
    for (const Pet* p : PetsControl::instance->usingPetsInstance)
      d = std::max(d, glm::distance(p->transform().position(), p->target->position()));
    return d;
  }
  // Points of the next tick while running.
  float NextTick() {
    PointControl& points = *PointControl::Instance;
    const float before = points.score;
    tide_test::stepUntil(
        g.world, [&] { return points.score != before; }, 1.5);
    return points.score - before;
  }

  engine::Log log;
  std::unique_ptr<engine::SqliteStore> store;
  DefaultGameScene g;
};

TEST(GameScenePets, FollowersKeepTheirSlotsAndEquipBestRaisesTheIncome) {
  tide_test::TempFolder folder("tide-pets-scene");
  {
    // The inner block ends the first session: its world is shut down and its store destroyed
    // before the second session opens the same file.
    PetsGame game(folder.path().string(), R"({"11":1,"10":2,"3":1,"0":4})",
                  R"({"3":[1],"0":[2,1]})");
    PetsControl& pets = *PetsControl::instance;
    ASSERT_EQ(pets.posFollow.size(), 5u);
    EXPECT_EQ(game.Followers(), "3/1@0 0/2@1 0/1@2") << "in the stored order";
    EXPECT_NEAR(game.FarthestFromAnchor(), 0, 0.05f);
    const Character& player = *PlayerControl::instance->curChar;
    for (const engine::Transform* anchor : pets.posFollow)
      EXPECT_NEAR(glm::distance(anchor->position(), player.transform().position()), 2.5f, 1.5f)
          << "behind the player";

    // Running: the followers trail their anchors and keep within a few units.
    auto* input = dynamic_cast<TouchInputHandler*>(PlayerControl::instance->input);
    ASSERT_NE(input, nullptr);
    const glm::vec3 start = player.transform().position();
    // Index 2 is the last of the three seeded followers, pet 0 instance 1.
    const glm::vec3 petStart = pets.usingPetsInstance[2]->transform().position();
    input->joystick->setExternalDirection({0, 1});
    float farthest = 0;
    for (int i = 0; i < 60 * 3; ++i) {
      game.g.Step();
      farthest = std::max(farthest, game.FarthestFromAnchor());
    }
    EXPECT_LT(player.transform().position().x, start.x - 10) << "the player ran";
    EXPECT_LT(pets.usingPetsInstance[2]->transform().position().x, petStart.x - 10);
    EXPECT_GT(farthest, 0.2f) << "a follower trails, it is not pinned";
    EXPECT_LT(farthest, 4.0f);

    // Income: the map's rate times 1 + 0.7 + 2 x 0.2; Equip Best through the panel takes
    // 5.0 + 2 x 3.5 + 0.7 + 0.2 instead.
    const float rate = Levels::Instance->CurLevel()->addPopint;
    // One tick is let pass and its value ignored, so the tick measured next is counted from a
    // fresh start with the current followers.
    game.NextTick();
    EXPECT_FLOAT_EQ(game.NextTick(), rate * 2.1f);
    // Looks under the inventory popup only, so a button of the same name elsewhere on the screen
    // cannot be clicked by mistake.
    auto click = [](const char* name) {
      engine::Transform* t =
          PetsControl::instance->world().find("PopupInventory")->transform().find(name);
      ASSERT_NE(t, nullptr) << name;
      t->gameObject().getComponent<engine::Button>()->click();
    };
    game.g.world.find("BtnInventory")->getComponent<engine::Button>()->click();
    click("BtnEquipBest");
    // Eight pets are owned and there are five slots: one of 11, two of 10 and one of 3 leave a
    // single slot for pet 0.
    EXPECT_EQ(game.Followers(), "11/1@0 10/1@1 10/2@2 3/1@3 0/1@4");
    // The base of 1 stays in the sum: 1 + 5.0 + 7.0 + 0.7 + 0.2 = 13.9.
    EXPECT_FLOAT_EQ(pets.multiply, 13.9f);
    game.NextTick();
    EXPECT_FLOAT_EQ(game.NextTick(), rate * 13.9f);
    click("BtnClose");
    input->joystick->setExternalDirection({0, 0});
  }
  // A second session on the same store file: the same followers in the same slots.
  PetsGame again(folder.path().string(), nullptr, nullptr);
  EXPECT_EQ(again.Followers(), "11/1@0 10/1@1 10/2@2 3/1@3 0/1@4");
  EXPECT_NEAR(again.FarthestFromAnchor(), 0, 0.05f);
  EXPECT_FLOAT_EQ(PetsControl::instance->multiply, 13.9f);
}

}  // namespace
