#include "game/gameplay/WavesControl.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/gameplay/Wave.h"
#include "tests/game/support/LoopScene.h"

namespace {

// One climber and one climbing point ahead of it on the first map; the countdown starts on the
// catalogue's first frame. Looks, per whole second of the countdown, at what the screens show
// and whether the climbers had been sent to flee.
class Countdown : public ::testing::Test {
 protected:
  void Build(float sequence, float notice) {
    scene.Map(sequence, notice);
    climber = &scene.Climber(0, {-5, 0, 0});
    auto& point = scene.world.createObject("Climb", &scene.maps[0]->transform());
    point.transform().setLocalPosition({-20, 0, 0});
    auto& climb = point.addComponent<AIPosClimb>();
    climb.posTargetMove = &point.transform();
    scene.maps[0]->levelAis->posClimbs.push_back(&climb);
    scene.Catalogue();
    scene.Step();  // the catalogue's first frame starts the countdown
    waves = scene.maps[0]->wave;
    started = scene.world.time().time;
  }
  bool Fleeing() const {
    return climber->gameObject().getComponent<AiSmartBehaviour>()->isClimbing;
  }
  // Steps to `seconds` after the countdown began.
  void At(double seconds) {
    const double until = started + seconds - 1e-6;
    tide_test::stepUntil(
        scene, [&] { return scene.world.time().time >= until; }, seconds);
  }
  std::vector<std::string> ChangesSince(std::size_t from) const {
    return scene.screens->WhatSince(from);
  }
  bool Shown(const engine::GameObject* o) const { return ScreenTree::Shown(o); }

  LoopScene scene;
  Character* climber = nullptr;
  WavesControl* waves = nullptr;
  double started = 0;
};

TEST_F(Countdown, DefaultTimingAnnouncesAtFourShowsTheLevelAtTwoAndStartsAtTen) {
  Build(10, 2);
  ASSERT_FLOAT_EQ(waves->timeNoticeWave, 4);
  ASSERT_FLOAT_EQ(waves->timeNoticeLevel, 2);
  const std::string level = "level " + std::to_string(waves->level);
  EXPECT_GE(waves->level, 1);
  EXPECT_LE(waves->level, 10);

  At(5.5);  // counts 9 .. 5 have passed
  EXPECT_TRUE(scene.screens->changes.empty());
  EXPECT_FALSE(Fleeing());
  waves->CallWave();  // a countdown runs: no second one
  At(6.5);            // count 4
  EXPECT_TRUE(Fleeing());
  EXPECT_EQ(ChangesSince(0), (std::vector<std::string>{"wave on"}));
  At(7.5);  // count 3
  EXPECT_EQ(ChangesSince(1), (std::vector<std::string>{}));
  EXPECT_TRUE(Shown(scene.screens->noticeWave));
  EXPECT_FALSE(Shown(scene.screens->noticeLevel));
  At(8.5);  // count 2
  EXPECT_EQ(ChangesSince(1), (std::vector<std::string>{"wave off", level + " on"}));
  At(9.5);  // count 1
  EXPECT_EQ(ChangesSince(3), (std::vector<std::string>{}));
  EXPECT_FALSE(Shown(scene.screens->noticeWave));
  EXPECT_TRUE(Shown(scene.screens->noticeLevel));
  EXPECT_EQ(scene.backend.count("wave"), 0u);
  EXPECT_FALSE(waves->animator->isPlaying("waves"));
  At(10.5);  // count 0, then the wave
  EXPECT_EQ(ChangesSince(3), (std::vector<std::string>{"level off"}));
  EXPECT_EQ(scene.backend.count("wave"), 1u) << "one countdown only";
}

struct FractionalCase {
  float sequence, notice;
  // True when some count equals twice the notice exactly; passing over that value is not enough.
  bool flees;
  // The wave comes at the first count that is not above zero. From 10.5 that is -0.5, the eleventh
  // count; from 7 it is 0, the seventh.
  double waveAt;  // seconds after the countdown began
};

class FractionalCountdown : public Countdown,
                            public ::testing::WithParamInterface<FractionalCase> {};

TEST_P(FractionalCountdown, CountsWholeSecondsAndSendsClimbersOnlyOnAnExactCount) {
  const FractionalCase& c = GetParam();
  Build(c.sequence, c.notice);
  // Looks half a second either side of the wave. Fleeing must agree both times, so the wave itself
  // sends nobody.
  At(c.waveAt - 0.5);
  EXPECT_EQ(scene.backend.count("wave"), 0u);
  EXPECT_EQ(Fleeing(), c.flees);
  At(c.waveAt + 0.5);
  EXPECT_EQ(scene.backend.count("wave"), 1u);
  EXPECT_EQ(Fleeing(), c.flees);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FractionalCountdown,
    ::testing::Values(FractionalCase{10.5f, 2, false, 11},     // 9.5 .. 0.5, -0.5: no count is 4
                      FractionalCase{10.5f, 2.25f, true, 11},  // 4.5 = 2 x 2.25 comes up
                      FractionalCase{7, 2, true, 7}));

TEST_F(Countdown, NoticeZeroNeverWarnsNorSendsClimbersAndShowsTheLevelOnlyInTheLastStep) {
  Build(10, 0);
  At(9.5);
  EXPECT_TRUE(scene.screens->changes.empty());
  EXPECT_EQ(scene.screens->levelText->text, "") << "the level notice was never filled in";
  At(10.5);
  // Shown and hidden within the wave's first frame: filled in, and down again.
  EXPECT_EQ(scene.screens->LevelOnNotice(), std::to_string(waves->level));
  EXPECT_TRUE(scene.screens->changes.empty());
  EXPECT_FALSE(Shown(scene.screens->noticeLevel));
  EXPECT_FALSE(Fleeing());
  EXPECT_EQ(scene.backend.count("wave"), 1u);
}

TEST(Waves, ANeighbouringMapSendsItsClimbersButShowsNothing) {
  LoopScene scene;
  scene.Map(100, 2);  // the player's map: its wave is far off
  scene.Map(6, 1);
  Character& climber = scene.Climber(1, {-5, 0, 0});
  scene.Catalogue();
  scene.Seconds(4.5);  // count 2 on the neighbouring map
  EXPECT_TRUE(climber.gameObject().getComponent<AiSmartBehaviour>()->isClimbing);
  scene.Seconds(2);
  EXPECT_TRUE(scene.screens->changes.empty());
  EXPECT_EQ(scene.backend.count("wave"), 0u);
}

TEST(Waves, StopWaveClearsTheCountdownAndTakesTheVolumesOutOfPlay) {
  LoopScene scene;
  LevelControl& map = scene.Map(10, 2);
  auto& volume = scene.world.createObject("Wave", &map.wave->transform());
  auto& wave = volume.addComponent<Wave>();
  auto& box = volume.addComponent<engine::BoxCollider>();
  box.isTrigger = true;
  wave.colliders.push_back(&box);
  map.wave->waves.push_back(&wave);
  scene.Catalogue();
  scene.Step();
  // The handle is valid while a countdown is running.
  ASSERT_TRUE(map.wave->countWave.valid());
  // Started by hand instead of waiting ten seconds, so that StopWave meets both a running
  // countdown and live volumes.
  map.wave->StartWave();
  EXPECT_TRUE(box.enabled());
  map.wave->StopWave();
  EXPECT_FALSE(map.wave->countWave.valid());
  EXPECT_FALSE(box.enabled()) << "a sweep cut short must not leave its volumes live";
  // With the old countdown cleared, CallWave can start a new one; while one runs, the call is
  // ignored.
  map.wave->CallWave();
  EXPECT_TRUE(map.wave->countWave.valid());
}

// Two overlapping wave volumes sweeping over a standing body.
class WaveVolumes : public ::testing::Test {
 protected:
  Wave& Volume(const std::string& name, glm::vec3 at) {
    auto& o = scene.world.createObject(name, &map->wave->transform());
    o.transform().setLocalPosition(at);
    auto& w = o.addComponent<Wave>();
    auto& b = o.addComponent<engine::BoxCollider>();
    b.isTrigger = true;
    // The box reaches from 0 to 0.5 above its origin, so scaling y makes it grow upwards from its
    // base.
    b.center = {0, 0.25f, 0};
    b.size = {4, 0.5f, 4};
    // Off until StartWave, or a body standing inside would be caught before the wave.
    b.setEnabled(false);
    w.colliders.push_back(&b);
    map->wave->waves.push_back(&w);
    return w;
  }

  // A body of no climber group (it respawns like a climber) standing at map-local x.
  Character& Runner(float x) {
    Character& c = scene.Body("Runner", {x, 0, 0}, false);
    auto& spawn = scene.world.createObject("RunnerSpawn");
    c.posSpawn = &spawn.transform();
    return c;
  }

  LoopScene scene;
  // Declared after scene because its initialiser uses it, and members are initialised in
  // declaration order. The 100 s sequence keeps the countdown's own wave out of these short tests.
  LevelControl* map = &scene.Map(100, 2);
};

TEST_F(WaveVolumes, ABodyInsideTwoVolumesDiesOnce) {
  Character& climber = Runner(-10);
  // WaveA covers x from -12 to -8 and WaveB from -13 to -9, so the body at -10 stands in both.
  Volume("WaveA", {-10, 0, 0});
  Volume("WaveB", {-11, 0, 0});
  scene.Catalogue();
  scene.Step(10);
  ASSERT_FALSE(climber.isDying);
  map->wave->level = 1;
  map->wave->StartWave();  // both switch on over the body in the same step
  scene.Step(3);
  EXPECT_TRUE(climber.isDying);
  EXPECT_TRUE(climber.ragdoll->isOn());
  EXPECT_EQ(scene.backend.count("die"), 1u);
  EXPECT_EQ(scene.backend.count("jumpPad"), 0u) << "only the player's launch is heard";
  EXPECT_GT(climber.ragdoll->velocity().y, 0) << "thrown along the volume's up axis";
}

TEST_F(WaveVolumes, LevelTenScalesEveryVolumeToHeightTwenty) {
  Wave& a = Volume("WaveA", {-10, 0, 0});
  Wave& b = Volume("WaveB", {-30, 0, 0});
  scene.Catalogue();
  scene.Step();
  map->wave->level = 10;
  map->wave->StartWave();
  // Only the height is scaled: the 0.5 high box becomes 0.5 * 20 = 10 high, with its footprint
  // unchanged.
  EXPECT_EQ(a.transform().localScale(), glm::vec3(1, 20, 1));
  EXPECT_EQ(b.transform().localScale(), glm::vec3(1, 20, 1));
  EXPECT_TRUE(a.colliders[0]->enabled());
  map->wave->OnEndWave();
  EXPECT_FALSE(a.colliders[0]->enabled());
  EXPECT_FALSE(b.colliders[0]->enabled());
}

TEST_F(WaveVolumes, ThePlayerCaughtGetsTheOverlayLosesTheControlsAndSeesTheDiedScreenASecondLater) {
  Character& body = scene.Player();
  auto& overlay = scene.world.createObject("BlueScreen");
  overlay.setActive(false);
  scene.player->blueScreen = &overlay;
  Volume("Wave", {0, 0, 0});
  scene.Catalogue();
  scene.Step();
  map->wave->level = 3;
  map->wave->StartWave();
  scene.Step(2);
  ASSERT_TRUE(body.isDying);
  EXPECT_TRUE(overlay.activeSelf());
  EXPECT_FALSE(scene.input->activeSelf());
  EXPECT_EQ(scene.backend.count("die"), 1u);
  EXPECT_EQ(scene.backend.count("jumpPad"), 1u) << "the wave launches the player";
  double caught = scene.world.time().unscaledTime;
  scene.world.time().timeScale = 0;  // the died screen runs on real time
  scene.Seconds(1.1);
  const auto* died = scene.screens->Find("died open");
  ASSERT_NE(died, nullptr);
  EXPECT_NEAR(died->realTime - caught, 1.0, 2.0 / 60);
  scene.world.time().timeScale = 1;
  map->wave->OnEndWave();
  EXPECT_FALSE(overlay.activeSelf());
}

}  // namespace
