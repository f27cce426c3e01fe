#include "game/economy/PointControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "game/economy/Param.h"
#include "game/economy/PetsControl.h"
#include "game/services/AudioControl.h"
#include "tests/game/support/LevelsScene.h"
#include "tests/game/support/PetsScene.h"
#include "tests/support/Stepping.h"

namespace {

class Points : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current culture is shared by the whole process. Fixing it here keeps texts such as
    // "1.5K" independent of the machine's locale, and TearDown puts the environment's culture back
    // for later tests.
    NumberCulture::SetCurrent(NumberCulture::Invariant());
    // The pop-ups are tween sequences whose completions write some of the labels, so the world
    // needs a system that advances them.
    scene.world.addSystem<engine::TweenSystem>(scene.world);
  }
  void TearDown() override { NumberCulture::SetCurrent(NumberCulture::FromEnvironment()); }

  // Builds the scene with the first map earning `addPopint` per tick and the pop-ups wired.
  void Build(float addPopint = 10) {
    LevelData first = LevelsScene::Tuning(100, 3, 0);
    first.addPopint = addPopint;
    scene.wirePoints = [this](PointControl& p) {
      p.cupText = &Label("Cups");
      p.scoreText = &Label("Score");
      p.scoreAddText = &Label("ScoreAdd");
      p.pointAddText = &Label("CupsAdd");
      p.addRect = &Rect("ScorePopup");
      p.addPointRect = &Rect("CupsPopup");
      p.addScoreDouble = &Label("DoubleText");
      p.addScoreDoubleRect = &Rect("DoublePopup");
    };
    scene.Build(2, "[]", {first, LevelsScene::Tuning(200, 4, 20)});
    scene.Step();
  }
  engine::Text& Label(const std::string& name) {
    auto& o = scene.world.createObject(name);
    o.addComponent<engine::RectTransform>();
    return o.addComponent<engine::Text>();
  }
  engine::RectTransform& Rect(const std::string& name) {
    return scene.world.createObject(name).addComponent<engine::RectTransform>();
  }
  // Steps `seconds` in frames of `frame` seconds with the player moving or not.
  void Run(double seconds, bool moving, double frame) {
    scene.Move(moving);
    int frames = static_cast<int>(seconds / frame + 0.5);
    tide_test::stepSeconds(scene.world, frames * frame, frame);
  }
  PointControl& points() { return *scene.points; }

  LevelsScene scene;
};

TEST_F(Points, FreshInstallShowsNothingEarned) {
  Build();
  EXPECT_EQ(points().score, 0);
  EXPECT_EQ(points().cups, 0);
  // Starting with no saved score must not write a zero of its own.
  EXPECT_FALSE(scene.store.hasKey("SCORE"));
  EXPECT_EQ(points().scoreText->text, "0");
  EXPECT_EQ(points().cupText->text, "0");
}

TEST_F(Points, MovementTimeAddsUpAcrossAStandstill) {
  Build(10);
  // 0.6 s and then 0.3 s of movement make 0.9 s, still short of the one second a tick needs; the
  // last 0.1 s completes it. The 5 s of standing between them count for nothing.
  Run(0.6, true, 0.1);
  Run(5, false, 0.1);
  EXPECT_EQ(points().score, 0);
  EXPECT_NEAR(points().timer, 0.6f, 1e-5) << "the partial second is kept while standing";
  Run(0.3, true, 0.1);
  EXPECT_EQ(points().score, 0);
  Run(0.1, true, 0.1);
  EXPECT_EQ(points().score, 10) << "one tick at the end of the second run";
  EXPECT_EQ(points().timer, 0);
}

// A ragdoll thrown by a wave moves, but a dying or dead player earns nothing; standing up
// again, the partial second goes on.
TEST_F(Points, ADyingPlayerEarnsNothingWhileTheRagdollMoves) {
  Build(10);
  Run(0.5, true, 0.1);
  // The body still reports movement here, so isDying alone has to stop the timer. The 0.5 s from
  // before and the 0.5 s after then add up to one tick.
  scene.body->isDying = true;
  Run(5, true, 0.1);
  EXPECT_EQ(points().score, 0);
  scene.body->isDying = false;
  Run(0.5, true, 0.1);
  EXPECT_EQ(points().score, 10);
}

TEST_F(Points, ALongFrameGivesOneTickAndDropsTheExcess) {
  Build(10);
  scene.Move(true);
  scene.world.step(2.5);
  EXPECT_EQ(points().score, 10);
  EXPECT_EQ(points().timer, 0);
  Run(0.9, true, 0.1);
  EXPECT_EQ(points().score, 10) << "nothing was carried over";
}

TEST_F(Points, ATickShowsTheScoreAndPopsTheGainAtARandomPlace) {
  Build(1500);
  Run(1.0, true, 0.1);
  EXPECT_EQ(points().scoreText->text, "1.5K");
  EXPECT_EQ(points().scoreAddText->text, "+1.5K");
  // The place is random, so just its range can be checked: 250 either way across and 100 either
  // way up and down.
  auto pos = points().addRect->anchoredPosition;
  EXPECT_GE(pos.x, -250);
  EXPECT_LE(pos.x, 250);
  EXPECT_GE(pos.y, -100);
  EXPECT_LE(pos.y, 100);
  EXPECT_TRUE(points().s.isActive());
}

TEST_F(Points, ASecondGainCutsTheFirstPopupOff) {
  Build();
  points().AddPoint(5);
  // AddPoint replaces s, so a copy of the handle is kept to ask afterwards whether the first
  // sequence was stopped.
  engine::Sequence first = points().s;
  // Running without movement advances the pop-up but earns no tick, which keeps the final score at
  // 5 + 7 = 12.
  Run(0.5, false, 0.1);
  glm::vec2 firstPos = points().addRect->anchoredPosition;
  points().AddPoint(7);
  EXPECT_FALSE(first.isActive());
  EXPECT_EQ(points().addRect->transform().localScale().x, 0) << "the new pop-up starts at 0";
  EXPECT_NE(points().addRect->anchoredPosition, firstPos);
  EXPECT_EQ(points().score, 12);
}

TEST_F(Points, CupsAreStoredAtOnceAndTheLabelFollowsThePopup) {
  Build();
  points().AddCups(5);
  EXPECT_EQ(points().cups, 5);
  EXPECT_EQ(scene.store.getInt("CUPS"), 5);
  // The balance and the store already hold 5 here; the label is written when the pop-up completes,
  // which falls within the 1.5 s run below.
  EXPECT_EQ(points().cupText->text, "0");
  EXPECT_EQ(points().pointAddText->text, "+5");
  Run(1.5, false, 0.1);
  EXPECT_EQ(points().cupText->text, "5");
}

TEST_F(Points, ACutOffCupsPopupLeavesTheLabelToTheNextOne) {
  Build();
  points().AddCups(5);
  Run(0.5, false, 0.1);
  // The spend starts a new pop-up 0.5 s into the first one. Half a second later the first would
  // have had its full second, yet the label still reads 0; after another half the second pop-up
  // completes and writes the balance of that moment, 5 - 2 = 3.
  EXPECT_TRUE(points().TrySpendCup(2));
  EXPECT_EQ(points().pointAddText->text, "-2");
  Run(0.5, false, 0.1);
  EXPECT_EQ(points().cupText->text, "0") << "the first pop-up's completion never ran";
  Run(0.5, false, 0.1);
  EXPECT_EQ(points().cupText->text, "3");
}

TEST_F(Points, SpendingNeedsEnoughCups) {
  scene.store.setInt("CUPS", 4);
  Build();
  EXPECT_FALSE(points().TrySpendCup(5));
  EXPECT_EQ(points().cups, 4);
  scene.screens->Look();
  EXPECT_EQ(scene.screens->What(), std::vector<std::string>{"not enough"});
  EXPECT_TRUE(points().TryGetCups(4));
  EXPECT_TRUE(points().TrySpendCup(4));
  EXPECT_EQ(points().cups, 0);
  EXPECT_EQ(scene.store.getInt("CUPS", -1), 0);
}

TEST_F(Points, TheEndPortalGrantsTheMapsCupsAndShowsThemLater) {
  Build();
  points().AddCups();
  EXPECT_EQ(points().cups, 3);
  EXPECT_EQ(scene.store.getInt("CUPS"), 3);
  EXPECT_EQ(points().recentCups, 3);
  scene.screens->Look();
  EXPECT_TRUE(scene.screens->changes.empty()) << "nothing is shown yet";
  points().AnimAddCups();
  scene.screens->Look();
  EXPECT_EQ(scene.screens->What(), std::vector<std::string>{"wins 3"});
  EXPECT_EQ(points().pointAddText->text, "+3");
  EXPECT_EQ(points().cups, 3);
}

// A balance at the top of the range stays there instead of wrapping to a negative count, for
// every way cups change; a spend is still checked against what is held.
TEST_F(Points, CupsAtTheTopOfTheRangeAreHeldThereNotWrapped) {
  const int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    int held;
    std::function<void(PointControl&)> change;
    int expected;
  };
  // The sums that would pass the limit are kMax - 1 + 3, kMax - 2 + 5 and, since spending -3 adds
  // 3, kMax + 3. The other two rows check that spending is refused at 0 and that the whole of kMax
  // can be spent.
  const std::vector<Case> cases = {
      {"EndPortal", kMax - 1, [](PointControl& p) { p.AddCups(); }, kMax},
      {"Reward", kMax - 2, [](PointControl& p) { p.AddCups(5); }, kMax},
      {"NegativeSpend", kMax, [](PointControl& p) { EXPECT_TRUE(p.TrySpendCup(-3)); }, kMax},
      {"LowestSpend", 0,
       [](PointControl& p) { EXPECT_FALSE(p.TrySpendCup(std::numeric_limits<int>::max())); }, 0},
      {"SpendFromTheTop", kMax, [](PointControl& p) { EXPECT_TRUE(p.TrySpendCup(kMax)); }, 0},
  };
  for (const Case& c : cases) {
    // A scene per row, because the held balance must be in the store before that scene is built.
    LevelsScene fresh;
    fresh.store.setInt("CUPS", c.held);
    fresh.Build(2, "[]", {LevelsScene::Tuning(100, 3, 0), LevelsScene::Tuning(200, 4, 20)});
    fresh.Step();
    c.change(*fresh.points);
    EXPECT_EQ(fresh.points->cups, c.expected) << c.name;
    EXPECT_EQ(fresh.store.getInt("CUPS", -1), c.expected) << c.name;
  }
}

TEST_F(Points, DoublingShowsTheGainAndTheLabelWhenThePopupLands) {
  scene.store.setFloat("SCORE", 600);
  Build();
  // The score is 1200 at once and the pop-up shows the gain of 600, while the score label keeps
  // the old 600. It changes between 2.0 s and 2.4 s, when the pop-up lands and its object is
  // switched off.
  points().DoubleSpeed();
  EXPECT_EQ(points().score, 1200);
  EXPECT_EQ(points().addScoreDouble->text, "600");
  EXPECT_EQ(points().scoreText->text, "600");
  Run(2.0, false, 0.1);
  EXPECT_EQ(points().scoreText->text, "600");
  Run(0.4, false, 0.1);
  EXPECT_EQ(points().scoreText->text, "1.2K");
  EXPECT_FALSE(points().addScoreDoubleRect->gameObject().activeSelf());
}

// Doubling or adding past the largest float holds the score there: an infinite score would be
// saved as such and could not be told from damage when read back.
TEST_F(Points, AScorePastTheLargestFloatIsHeldThere) {
  const float kMax = std::numeric_limits<float>::max();
  // Twice this value is about 1.33 times the largest float, so plain doubling would give infinity.
  // Adding kMax to a score already at kMax tests the same limit in AddPoint.
  scene.store.setFloat("SCORE", kMax / 1.5f);
  Build();
  points().DoubleSpeed();
  EXPECT_EQ(points().score, kMax);
  points().AddPoint(kMax);
  EXPECT_EQ(points().score, kMax);
  scene.world.applicationPause(true);
  EXPECT_EQ(scene.store.getFloat("SCORE"), kMax);
}

TEST_F(Points, DoublingNothingLeavesNothing) {
  Build();
  points().DoubleSpeed();
  EXPECT_EQ(points().score, 0);
  EXPECT_EQ(points().addScoreDouble->text, "0");
}

TEST_F(Points, TheScoreIsSavedOnPauseFocusAndQuitOnly) {
  Build(10);
  Run(1.0, true, 0.1);
  EXPECT_FALSE(scene.store.hasKey("SCORE")) << "ticks do not save";
  // Each one-second run earns one tick of 10, so 10, 20 and 30 show that pause, loss of focus and
  // quit each write the score of that moment.
  scene.world.applicationPause(true);
  EXPECT_EQ(scene.store.getFloat("SCORE"), 10);
  Run(1.0, true, 0.1);
  scene.world.applicationFocus(false);
  EXPECT_EQ(scene.store.getFloat("SCORE"), 20);
  Run(1.0, true, 0.1);
  scene.world.applicationQuit();
  EXPECT_EQ(scene.store.getFloat("SCORE"), 30);
}

TEST_F(Points, TheIdleRuleStaysDormantUnlessSwitchedOn) {
  Build();
  Run(25, false, 0.5);
  EXPECT_EQ(points().timerStay, 0);
  // With isBreak set the idle time is counted, and it starts over on reaching 20 s: 19.5 is still
  // held, and the next half second clears it. Frames of 0.5 s add up exactly in binary, so the
  // limit is met without rounding error.
  points().isBreak = true;
  Run(19.5, false, 0.5);
  EXPECT_FLOAT_EQ(points().timerStay, 19.5f);
  Run(0.5, false, 0.5);
  EXPECT_EQ(points().timerStay, 0) << "reset when the idle time is reached";
  Run(3, false, 0.5);
  // The 3 s already gathered are cleared although the body is not moving.
  scene.body->isClimbing = true;
  Run(0.5, false, 0.5);
  EXPECT_EQ(points().timerStay, 0) << "climbing counts as not idle";
}

TEST_F(Points, FootstepsFollowTheBodyOnTheGroundInTheAirAndOnAWall) {
  engine::NullAudioBackend backend;
  engine::AudioClipLibrary clips;
  scene.world.setService<engine::AudioBackend>(&backend);
  auto& audioObject = scene.world.createObject("Audio");
  auto& audio = audioObject.addComponent<AudioControl>();
  audio.fxSource = &audioObject.addComponent<engine::AudioSource>();
  audio.footStepSource = &scene.world.createObject("Steps").addComponent<engine::AudioSource>();
  audio.footStepSource->setLoop(true);
  audio.run = &clips.add("run", 0.4);
  audio.footStepSource->setClip(audio.run);
  Build();
  auto playing = [&] { return audio.footStepSource->isPlaying(); };

  Run(0.1, true, 0.1);  // on the floor
  ASSERT_TRUE(scene.body->IsGrounded());
  EXPECT_TRUE(playing());
  scene.body->ForceNotGrounded(6);  // off the ground for the next frame's physics steps
  scene.body->isClimbing = true;
  Run(0.1, true, 0.1);
  ASSERT_FALSE(scene.body->IsGrounded());
  EXPECT_TRUE(playing()) << "climbing leaves the loop to the climbing state";
  scene.body->isClimbing = false;
  scene.body->ForceNotGrounded(6);
  Run(0.1, true, 0.1);
  ASSERT_FALSE(scene.body->IsGrounded());
  EXPECT_FALSE(playing()) << "in the air";
  Run(0.1, true, 0.1);
  ASSERT_TRUE(scene.body->IsGrounded());
  EXPECT_TRUE(playing());
  Run(0.1, false, 0.1);
  EXPECT_FALSE(playing()) << "standing still";
  EXPECT_EQ(backend.count("run"), 2u);
}

TEST(PointsWithPets, EquippedPetsMultiplyTheIncomeOfATick) {
  const struct {
    std::vector<PetsScene::Entry> equipped;
    float perTick;
  } cases[] = {{{}, 10}, {{{1.0f, 1}, {1.5f, 2}}, 35}, {{{0.5f, 1}, {1.0f, 1}}, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.perTick);
    LevelsScene scene;
    std::string owned;
    for (std::size_t i = 0; i < c.equipped.size(); ++i)
      owned += (i ? ",\"" : "\"") + std::to_string(i) + "\":1";
    scene.store.setString(Param::OWNED_PETS, "{" + owned + "}");
    auto& pets = scene.world.createObject("PetsControl").addComponent<PetsControl>();
    pets.petsData = PetsScene::Catalogue(c.equipped);
    for (int k = 0; k < 5; ++k)
      pets.posFollow.push_back(&scene.world.createObject("Anchor").transform());
    LevelData first = LevelsScene::Tuning(100, 3, 0);
    first.addPopint = 10;
    scene.Build(1, "[]", {first});
    scene.Step();
    for (std::size_t i = 0; i < c.equipped.size(); ++i)
      ASSERT_TRUE(pets.EquipPet(static_cast<int>(i), 1));
    scene.Move(true);
    tide_test::stepSeconds(scene.world, 1.0, 0.1);
    EXPECT_FLOAT_EQ(scene.points->score, c.perTick);
  }
}

}  // namespace
