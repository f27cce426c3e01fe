#include "game/scene/GameScene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/physics/Ragdoll.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/AIPosClimb.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/AiSmartBehaviour.h"
#include "game/gameplay/CameraFollow.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/PortalNextLevel.h"
#include "game/gameplay/PortalPreviousLevel.h"
#include "game/gameplay/UiManager.h"
#include "game/gameplay/Wave.h"
#include "game/gameplay/WavesControl.h"
#include "game/ui/TouchInputHandler.h"
#include "tests/game/support/GameSceneFixture.h"
#include "tests/support/Stepping.h"

namespace {

std::vector<AiSmartBehaviour*> LiveClimbers() {
  std::vector<AiSmartBehaviour*> out;
  for (int i = 0; i < Levels::Instance->Count(); ++i) {
    LevelControl* map = Levels::Instance->GetLevel(i);
    if (map->gameObject().activeInHierarchy())
      for (AiSmartBehaviour* ai : map->levelAis->ais) out.push_back(ai);
  }
  return out;
}

Character& CharacterOf(AiSmartBehaviour* ai) {
  return *ai->gameObject().getComponent<Character>();
}

TEST(GameScene, BuildsEveryMapWithItsClimbersAndKeepsFiveAroundThePlayerLive) {
  DefaultGameScene g;
  g.Step();
  const auto& content = *DefaultGameScene::Content();
  ASSERT_NE(Levels::Instance, nullptr);
  ASSERT_EQ(Levels::Instance->Count(), static_cast<int>(content.maps.size()));
  for (int i = 0; i < Levels::Instance->Count(); ++i) {
    LevelControl* map = Levels::Instance->GetLevel(i);
    EXPECT_EQ(map->levelAis->ais.size(), content.maps[i].climbers.size());
    EXPECT_EQ(map->levelAis->posClimbs.size(), content.maps[i].climbPoints.size());
    EXPECT_EQ(map->wave->curLevel, i);
    EXPECT_EQ(map->gameObject().activeInHierarchy(), i <= 2) << "map " << i + 1;
    ASSERT_FALSE(map->addCupText->text.empty());
    EXPECT_EQ(map->addCupText->text[0], '+');
    EXPECT_EQ(map->addCupText->text.substr(1), std::to_string(content.defaulData[i].addCup));
  }
  ASSERT_NE(PlayerControl::instance, nullptr);
  EXPECT_NE(PlayerControl::instance->curChar->body(), nullptr);
  EXPECT_NE(g.world.find("PortalEnd"), nullptr);
  EXPECT_NE(g.world.find("PortalNextLevel"), nullptr);
  // The first map's next-map portal is labelled; it has no previous-map portal to label.
  engine::GameObject* label = g.world.find("NextPortalSign");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getComponent<engine::TextMesh>()->text, content.maps[0].nextPortalSign->text);
  EXPECT_EQ(label->transform().parent(), &Levels::Instance->GetLevel(0)->transform());
}

// Each map's wave is two boxes of water side by side: they meet with no gap (the floor would show
// through), and the faces where they meet are not drawn (they would show as a line down the
// middle of the wave) while every outer face is.
TEST(GameScene, TheWavesHalvesMeetWithoutAGapAndWithoutTheFacesBetweenThem) {
  DefaultGameScene g;
  g.Step();
  for (int i = 0; i < Levels::Instance->Count(); ++i) {
    SCOPED_TRACE("map " + std::to_string(i + 1));
    const std::vector<Wave*>& halves = Levels::Instance->GetLevel(i)->wave->waves;
    ASSERT_EQ(halves.size(), 2u);
    struct Span {
      float lo, hi;
      std::uint8_t hidden;
    };
    std::vector<Span> spans;
    for (Wave* w : halves) {
      ASSERT_NE(w->shape, nullptr);
      const float z = w->transform().localPosition().z + w->shape->center.z;
      spans.push_back(
          {z - w->shape->size.z * 0.5f, z + w->shape->size.z * 0.5f, w->shape->hiddenFaces});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
    EXPECT_NEAR(spans[0].hi, spans[1].lo, 1e-4f) << "no gap and no overlap between the halves";
    EXPECT_EQ(spans[0].hidden, engine::kFacePosZ);
    EXPECT_EQ(spans[1].hidden, engine::kFaceNegZ);
  }
}

// Minutes of racing and fleeing on the live maps: no climber falls off the map (a tower top
// stands higher than the strip's rails), and none comes near the next-map or previous-map
// portal, which are the player's.
TEST(GameScene, ClimbersRaceForMinutesWithoutFallingOffTheMapOrNearingThePlayersPortals) {
  DefaultGameScene g;
  g.Step();
  std::vector<std::pair<AiSmartBehaviour*, std::vector<engine::BoxShape>>> climbers;
  for (int i = 0; i < Levels::Instance->Count(); ++i) {
    LevelControl* map = Levels::Instance->GetLevel(i);
    if (!map->gameObject().activeInHierarchy()) continue;
    std::vector<engine::BoxShape> portals;
    for (engine::Transform* t : map->transform().children())
      if (t->gameObject().getComponent<PortalNextLevel>() ||
          t->gameObject().getComponent<PortalPreviousLevel>())
        portals.push_back(t->gameObject().getComponent<engine::BoxCollider>()->shape());
    ASSERT_EQ(portals.size(), i == 0 ? 1u : 2u);
    for (AiSmartBehaviour* ai : map->levelAis->ais) climbers.emplace_back(ai, portals);
  }
  ASSERT_GE(climbers.size(), 9u);
  std::vector<bool> dying(climbers.size(), false);
  int falls = 0, deaths = 0, nearPortals = 0;
  for (int f = 0; f < 60 * 60 * 4; ++f) {
    g.Step();
    for (std::size_t k = 0; k < climbers.size(); ++k) {
      const auto& [ai, portals] = climbers[k];
      const glm::vec3 at = ai->transform().position();
      const bool now = CharacterOf(ai).isDying;
      if (now && !dying[k]) {
        ++deaths;
        if (at.y < -19) ++falls;
      }
      dying[k] = now;
      for (const engine::BoxShape& p : portals) {
        // Within a few units of the volume, along the ground.
        const glm::vec3 d = glm::abs(at - p.center()) - p.halfExtents();
        if (d.x < 3 && d.z < 3) ++nearPortals;
      }
    }
  }
  EXPECT_GT(deaths, 0) << "the waves did come";
  EXPECT_EQ(falls, 0) << "of " << deaths << " deaths";
  EXPECT_EQ(nearPortals, 0);
}

// Behind the spawn the strip is split between the two portals of the map chain. Running
// straight back from the spawn passes between them to the back wall; veering into one takes
// the player through it (here the next-map portal, with the next map unlocked).
TEST(GameScene, BackFromTheSpawnThePlayerEntersTheNextMapPortalOnlyBySteeringIntoIt) {
  DefaultGameScene g;
  g.Step();
  Levels::Instance->unlockedLevels = 2;
  Character& player = *PlayerControl::instance->curChar;
  auto* input = dynamic_cast<TouchInputHandler*>(PlayerControl::instance->input);
  ASSERT_NE(input, nullptr);
  const LevelControl& first = *Levels::Instance->GetLevel(0);
  const float spawnX = first.posSpawn->position().x;

  // The camera looks along the run (-x): pulling the stick back runs the player towards +x.
  input->joystick->setExternalDirection({0, -1});
  g.Seconds(2.5);
  EXPECT_GT(player.transform().position().x, spawnX + 14) << "at the back wall";
  EXPECT_EQ(Levels::Instance->curIndex, 0);
  EXPECT_TRUE(player.body()->colliderEnabled());

  // Ahead and to the player's right while facing back: into the next-map portal.
  input->joystick->setExternalDirection({-0.6f, 0.8f});
  tide_test::stepUntil(
      g.world, [] { return Levels::Instance->curIndex != 0; }, 3);
  ASSERT_EQ(Levels::Instance->curIndex, 1);
  input->joystick->setExternalDirection({0, 0});
  g.Step(3);
  const LevelControl& second = *Levels::Instance->GetLevel(1);
  EXPECT_NEAR(glm::distance(player.transform().position(), second.posSpawn->position()), 0, 0.05f);
  EXPECT_TRUE(player.body()->colliderEnabled()) << "given back by the respawn";
  EXPECT_EQ(Levels::Instance->unlockedLevels, 2) << "moved, not unlocked";
}

// The climbers of the live maps across the first waves of the player's map: they flee when the
// wave is announced, most live through it, and they race on afterwards.
TEST(GameScene, ClimbersFleeWhenTheWaveIsAnnouncedMostSurviveAndRunOn) {
  if (!engine::NavMesh::canBuild())
    GTEST_SKIP() << "the maps' navigation meshes are not built here";
  DefaultGameScene g;
  g.Step();
  WavesControl* waves = Levels::Instance->CurLevel()->wave;
  const auto climbers = LiveClimbers();
  ASSERT_GE(climbers.size(), 9u);

  int caught = 0, exposed = 0;
  for (int wave = 0; wave < 3; ++wave) {
    // Announced: every climber of the map is sent to a climbing point ahead (or the end).
    AIsControl* ais = Levels::Instance->CurLevel()->levelAis;
    ASSERT_TRUE(tide_test::stepUntil(
        g.world, [&] { return ais->ais[0]->isClimbing; }, 40));
    for (AiSmartBehaviour* ai : ais->ais) {
      EXPECT_TRUE(ai->isClimbing);
      EXPECT_EQ(ai->posClimb, ais->GetPosClimb(ai->transform().position()));
    }
    // The sweep: count who is alive when it starts and who it kills.
    ASSERT_TRUE(tide_test::stepUntil(
        g.world, [&] { return waves->timeCounting <= 0; }, 120));
    std::vector<bool> alive;
    for (AiSmartBehaviour* ai : climbers) alive.push_back(!CharacterOf(ai).isDying);
    std::vector<bool> killed(climbers.size(), false);
    for (int f = 0; f < 60 * 12 && waves->countWave.valid() && waves->timeCounting <= 0; ++f) {
      g.Step();
      for (std::size_t k = 0; k < climbers.size(); ++k)
        if (alive[k] && CharacterOf(climbers[k]).isDying &&
            climbers[k]->transform().position().y > -15)
          killed[k] = true;
    }
    for (std::size_t k = 0; k < climbers.size(); ++k) {
      exposed += alive[k] ? 1 : 0;
      caught += killed[k] ? 1 : 0;
    }
  }
  EXPECT_GT(exposed, 0);
  EXPECT_LT(caught * 2, exposed) << caught << " of " << exposed << " caught by the waves";

  // After the wave they race again, and get on.
  for (AiSmartBehaviour* ai : Levels::Instance->CurLevel()->levelAis->ais)
    EXPECT_FALSE(ai->isClimbing);
  std::vector<float> before;
  for (AiSmartBehaviour* ai : climbers) before.push_back(ai->transform().position().x);
  g.Seconds(6);
  int onward = 0;
  for (std::size_t k = 0; k < climbers.size(); ++k)
    if (climbers[k]->transform().position().x < before[k] - 15) ++onward;
  EXPECT_GT(onward * 2, static_cast<int>(climbers.size())) << onward << " ran on";
}

// The player's part of a run on the play screen: runs from the spawn, is caught by the wave,
// sees the died screen a second later and is put back at the spawn with the controls shown.
TEST(GameScene, ThePlayerRunsIsCaughtByTheWaveAndRespawnsAtTheSpawn) {
  DefaultGameScene g;
  g.Step();
  PlayerControl* player = PlayerControl::instance;
  Character& body = *player->curChar;
  glm::vec3 spawn = Levels::Instance->CurLevel()->posSpawn->position();
  EXPECT_NEAR(glm::distance(body.transform().position(), spawn), 0, 0.05f);
  engine::GameObject* died = g.world.find("PopupDied");
  ASSERT_NE(died, nullptr);
  EXPECT_FALSE(died->activeInHierarchy());

  // Push the stick forward: with the camera reset the player runs along -x.
  auto* input = dynamic_cast<TouchInputHandler*>(player->input);
  ASSERT_NE(input, nullptr);
  ASSERT_NE(input->joystick, nullptr);
  auto* rect = input->joystick->gameObject().getComponent<engine::RectTransform>();
  engine::PointerEvent e;
  e.position = e.pressPosition = rect->screenPosition();
  input->joystick->onPointerDown(e);
  e.position += glm::vec2(0, rect->size().y);
  input->joystick->onDrag(e);
  g.Seconds(3);
  EXPECT_LT(body.transform().position().x, spawn.x - 20) << "runs towards smaller x";
  EXPECT_NEAR(body.transform().position().z, spawn.z, 1.0f);
  EXPECT_GT(PointControl::Instance->score, 0) << "moving scores";

  tide_test::stepUntil(
      g.world, [&] { return body.isDying; }, 40);
  ASSERT_TRUE(body.isDying) << "the wave catches a player who never climbs";
  EXPECT_TRUE(player->blueScreen->activeSelf());
  EXPECT_FALSE(UiManager::instance->input->activeSelf());
  g.Seconds(0.9);
  EXPECT_FALSE(died->activeInHierarchy());
  g.Seconds(0.2);
  EXPECT_TRUE(died->activeInHierarchy()) << "a second after the wave caught the player";

  input->joystick->onPointerUp(e);
  player->Respawn({});
  g.Step(3);
  EXPECT_FALSE(body.isDying);
  EXPECT_FALSE(body.ragdoll->isOn());
  EXPECT_TRUE(UiManager::instance->input->activeSelf());
  EXPECT_FALSE(player->blueScreen->activeSelf());
  EXPECT_NEAR(body.transform().position().x, spawn.x, 0.05f);
  EXPECT_NEAR(body.transform().position().z, spawn.z, 0.05f);
  EXPECT_FLOAT_EQ(player->cam->yaw(), -90);
}

// Without the play screen's layouts the scene still plays on a bare screen.
TEST(GameScene, ABareScreenStillCarriesTheTouchControls) {
  DefaultGameScene g({}, DefaultGameScene::Screen::Bare);
  g.Step();
  UiManager* screens = UiManager::instance;
  ASSERT_NE(screens, nullptr);
  EXPECT_EQ(screens->gameObject().name(), "UiManager");
  EXPECT_EQ(screens->popupDied, nullptr) << "the bare screen has no died screen";
  auto* input = dynamic_cast<TouchInputHandler*>(PlayerControl::instance->input);
  ASSERT_NE(input, nullptr);
  EXPECT_NE(input->joystick, nullptr);
  EXPECT_NE(input->btnJump, nullptr);
  EXPECT_NE(input->dragSurface, nullptr);
  EXPECT_EQ(screens->input, &input->gameObject());
}

}  // namespace
